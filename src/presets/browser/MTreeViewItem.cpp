#include "MTreeViewItem.h"
#include "MTreeView.h"

#include "controls/EmbeddedArt.h"

MTreeViewItem::MTreeViewItem (juce::File folder, FolderCallback callback)
    : file (std::move (folder)), folderCallback (std::move (callback))
{
    setDrawsInLeftMargin (true);
    setDrawsInRightMargin (true);
}

MTreeViewItem::~MTreeViewItem() = default;

void MTreeViewItem::setItemSize (int width, int height)
{
    if (width == itemWidth && height == itemHeight)
        return;

    itemWidth = width;
    itemHeight = height;
    treeHasChanged();
}

void MTreeViewItem::setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst)
{
    juce::TreeViewItem::setSelected (shouldBeSelected, deselectOtherItemsFirst, juce::sendNotification);
}

MTreeView* MTreeViewItem::getOwnerMTreeView() const
{
    return dynamic_cast<MTreeView*> (getOwnerView());
}

//==============================================================================
bool MTreeViewItem::isVisibleFolder (const juce::File& entry)
{
    return ! entry.getFileName().startsWithChar ('.') && ! entry.isHidden() && ! entry.isSymbolicLink();
}

bool MTreeViewItem::hasVisibleSubFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        if (isVisibleFolder (entry.getFile()))
            return true;
    return false;
}

juce::Array<juce::File> MTreeViewItem::listSubFolders (const juce::File& folder)
{
    juce::Array<juce::File> folders;
    if (! folder.isDirectory())
        return folders;

    for (const auto& entry : folder.findChildFiles (juce::File::findDirectories, false, "*",
                                                    juce::File::FollowSymlinks::no))
        if (isVisibleFolder (entry))
            folders.add (entry);

    std::stable_sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
    {
        return compareNaturally (a.getFileName(), b.getFileName()) < 0;
    });
    return folders;
}

int MTreeViewItem::compareNaturally (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer(), q = b.getCharPointer();

    while (! p.isEmpty() && ! q.isEmpty())
    {
        if (juce::CharacterFunctions::isDigit (*p) && juce::CharacterFunctions::isDigit (*q))
        {
            while (*p == '0')
                ++p;
            while (*q == '0')
                ++q;

            // Compared as whole numbers of any length: the longer run is
            // larger, equal lengths compare digit by digit.
            auto endP = p, endQ = q;
            int lengthP = 0, lengthQ = 0;
            while (juce::CharacterFunctions::isDigit (*endP)) { ++endP; ++lengthP; }
            while (juce::CharacterFunctions::isDigit (*endQ)) { ++endQ; ++lengthQ; }

            if (lengthP != lengthQ)
                return lengthP < lengthQ ? -1 : 1;

            for (; p != endP; ++p, ++q)
                if (*p != *q)
                    return *p < *q ? -1 : 1;
            continue;
        }

        const auto cp = juce::CharacterFunctions::toLowerCase (*p);
        const auto cq = juce::CharacterFunctions::toLowerCase (*q);
        if (cp != cq)
            return cp < cq ? -1 : 1;
        ++p;
        ++q;
    }

    if (p.isEmpty() && q.isEmpty())
        return 0;
    return p.isEmpty() ? -1 : 1;
}

//==============================================================================
bool MTreeViewItem::mightContainSubItems()
{
    return hasVisibleSubFolder (file);
}

juce::String MTreeViewItem::getUniqueName() const
{
    return file.getFullPathName();
}

void MTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    if (isNowOpen)
        relist();
}

void MTreeViewItem::relist()
{
    // Every child goes, the favourites folder's row too, so relisting never
    // piles up rows.
    clearSubItems();

    for (const auto& folder : listSubFolders (file))
    {
        auto* child = new MTreeViewItem (folder, folderCallback);
        child->setItemSize (itemWidth, itemHeight);
        addSubItem (child);
        if (child->isOpen())
            child->itemOpennessChanged (true);
    }

    // The owner sizes the new rows in its layout.
    if (auto* view = getOwnerView())
        if (auto* parent = view->getParentComponent())
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (parent)]
            {
                if (safe != nullptr)
                    safe->resized();
            });
}

//==============================================================================
void MTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    auto* view = getOwnerView();
    const int indent = view != nullptr ? view->getIndentSize() : MTreeView::unsetIndent;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
    g.drawVerticalLine (indent / 2, 0.0f, (float) height);

    g.setColour (juce::Colours::white);
    g.setFont (vimbo::pixelFont (0.8f * (float) height));
    g.drawText (file.getFileName(), juce::Rectangle<int> (indent + 5, 0, juce::jmax (width, 0), height),
                juce::Justification::centredLeft, true);
}

void MTreeViewItem::itemClicked (const juce::MouseEvent&)
{
    if (auto* parent = getParentItem())
    {
        for (int i = 0; i < parent->getNumSubItems(); ++i)
            if (auto* sibling = parent->getSubItem (i); sibling->isSelected())
                sibling->setSelected (false, false, juce::sendNotification);
    }
    else if (auto* view = getOwnerView())
    {
        view->clearSelectedItems();
    }

    setSelected (true, true);

    if (folderCallback)
        folderCallback (file);
}

void MTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    if (isNowSelected && folderCallback)
        folderCallback (file);
}
