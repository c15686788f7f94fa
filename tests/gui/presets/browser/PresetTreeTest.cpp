/*
 * Tests the preset browser's folder tree on real folders: how rows are sorted and listed, how the
 * mouse opens, selects and drags them, and where a dropped preset or folder ends up. Most tests
 * fill the preset root first, open the manager, then look rows up by path. Drops are staged by
 * handing a hand-built drag description straight to a row, or to the tree when the point decides
 * the target. The outcome is read mainly from the disk, and message boxes are captured where a
 * failure must be reported. Several tests pump the message loop after a drop and look their rows
 * up again before they go on.
 */
#include "BrowserTestSupport.h"

using namespace vimbo::test;
using namespace vimbo::test::browser;

namespace
{
    using Details = juce::DragAndDropTarget::SourceDetails;

    // Adds to the browser fixture what the tests need to make folders, find rows and stage drops.
    // Anything that goes through manager() needs open() first, while folder() works before it as
    // well.
    struct PresetTreeTest : BrowserTest
    {
        // Creates the folder below the preset root along with any missing parents. A folder that
        // exists already is left as it is, so tests can call this just to be sure of one.
        juce::File folder (const juce::String& relative)
        {
            auto f = root().getChildFile (relative);
            f.createDirectory();
            return f;
        }

        // Finds the row of a path below the preset root; an empty path gives the row of the root
        // itself. The result refers to the live row, so fetch it again after anything that may
        // rebuild the tree.
        MTreeViewItem& item (const juce::String& relative)
        {
            auto* found = findItem (manager().superRootItem, relative.isEmpty() ? root() : root().getChildFile (relative));
            // A function that returns a reference cannot use ASSERT, which needs a void return.
            // Throwing fails the test with the missing path in the message instead of following a
            // null pointer.
            if (found == nullptr)
                throw std::runtime_error (("no row for " + relative).toStdString());
            return *found;
        }

        // Keeps the names in row order, so a comparison with the result checks the sorting as well
        // as the contents. Each child has to be an MTreeViewItem, as the cast is used unchecked.
        juce::StringArray childNames (juce::TreeViewItem& parent)
        {
            juce::StringArray names;
            for (int i = 0; i < parent.getNumSubItems(); ++i)
                names.add (dynamic_cast<MTreeViewItem*> (parent.getSubItem (i))->getFile().getFileName());
            return names;
        }

        // Builds what a dragged folder row supplies: an object whose "kind" is "dir" and whose
        // "path" is the full path. The drag test checks a real drag for these same two properties.
        static juce::var folderDescription (const juce::File& f)
        {
            auto o = std::make_unique<juce::DynamicObject>();
            o->setProperty ("kind", "dir");
            o->setProperty ("path", f.getFullPathName());
            // The var shares ownership by reference count, so the unique_ptr has to give the
            // object up. If both kept it, it would be deleted twice.
            return juce::var (o.release());
        }

        // Describes dragged presets; "paths" is an array even for a single file. An empty list
        // gives a well-formed description that names nothing, which a folder row has to refuse.
        static juce::var presetDescription (std::initializer_list<juce::File> files)
        {
            juce::Array<juce::var> paths;
            for (const auto& f : files)
                paths.add (f.getFullPathName());
            auto o = std::make_unique<juce::DynamicObject>();
            o->setProperty ("kind", "files");
            o->setProperty ("paths", paths);
            return juce::var (o.release());
        }

        // Wraps a description as if it had been dragged from the manager's list, also when it
        // describes a folder. The default point will do for calls made directly to a row; drops
        // and moves sent to the tree need a real one, since the tree finds the row from it.
        Details details (const juce::var& description, juce::Point<int> at = {})
        {
            return Details (description, &manager().list, at);
        }

        // Drops as the tree does it: at a point of the tree, Shift from the
        // current modifiers.
        void dropAt (const juce::var& description, juce::Point<int> at, bool shift = false)
        {
            juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys();
            manager().tree.itemDropped (details (description, at));
            // The modifiers are global to the process. A Shift left behind would turn the moves of
            // later drops into copies.
            juce::ModifierKeys::currentModifiers = {};
        }

        // Drops straight on a row, past the tree's choice of target and its interest test. Tests
        // use this to check that a row also refuses at drop time what it showed no interest in.
        void dropOn (MTreeViewItem& target, const juce::var& description, bool shift = false)
        {
            juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys();
            target.itemDropped (details (description), 0);
            juce::ModifierKeys::currentModifiers = {};
        }

        // A point in a row: share 0 is its top, 1 its bottom.
        juce::Point<int> pointIn (MTreeViewItem& row, float share)
        {
            const auto r = rowOf (row);
            // The height is scaled and then cut to whole pixels: in a row 20 pixels high, share
            // 0.1 is 2 pixels below the top and 0.5 is 10. Share 1 gives the bottom edge, one past
            // the row's last pixel.
            return { r.getX() + 40, r.getY() + (int) ((float) r.getHeight() * share) };
        }

        // The tree's drop markers are child components of the tree itself, next to its viewport.
        // Any visible child other than the viewport therefore counts as a marker.
        bool markerShown()
        {
            auto& tree = manager().tree;
            for (auto* child : tree.getChildren())
                if (child != tree.getViewport() && child->isVisible())
                    return true;
            return false;
        }

        // Gives the first 64 bytes at most as hex, so files that differ only further in compare as
        // equal. A missing file gives an empty string.
        static juce::String contentOf (const juce::File& f)
        {
            juce::MemoryBlock data;
            f.loadFileAsData (data);
            return juce::String::toHexString (data.getData(), (int) juce::jmin ((size_t) 64, data.getSize()));
        }

        // Opens the browser on a small library: two presets in Pads, one in Leads, an empty
        // Leads/Mono and the FAV folder. Everything is written before open(), so the first listing
        // finds it, and settle() runs before any test looks for a row.
        MPresetManager& openLibrary()
        {
            writePreset ("Pads/Airy", 1.0f);
            writePreset ("Pads/Bright", 2.0f);
            writePreset ("Leads/Saw", 3.0f);
            folder ("Leads/Mono");
            folder ("FAV");
            auto& m = open();
            m.setBrowserVisible (true);
            settle();
            return m;
        }
    };

    //==========================================================================
    TEST_F (PresetTreeTest, NamesSortInNaturalOrder)
    {
        // The order is the exact result expected, not just its sign. The loop also swaps the
        // arguments and expects the negated value, so the comparison has to be consistent both
        // ways.
        struct Case { const char* a; const char* b; int order; };
        // Digit runs compare as numbers, so "Bass 2" precedes "Bass 10", and leading zeros do not
        // count, so "Set 01" equals "Set 1". Letter case is ignored: "B1c" follows "b1B" because c
        // follows b. The two long numbers do not fit in 64 bits, so a conversion to a machine
        // integer could get their order wrong.
        const Case cases[] {
            { "Bass 2", "Bass 10", -1 }, { "Atmos", "Bass 2", -1 }, { "Set 01", "Set 1", 0 }, { "Pads", "pads", 0 },
            { "Bass 007", "Bass 7", 0 }, { "x9", "x10", -1 }, { "10", "9", 1 }, { "Bass", "Bass 2", -1 },
            { "a", "ab", -1 }, { "", "", 0 }, { "Set 0", "Set", 1 },
            { "Set 99999999999999999999", "Set 100000000000000000000", -1 }, { "B1c", "b1B", 1 },
        };

        for (const auto& c : cases)
        {
            EXPECT_EQ (MTreeViewItem::compareNaturally (c.a, c.b), c.order) << c.a << " / " << c.b;
            EXPECT_EQ (MTreeViewItem::compareNaturally (c.b, c.a), -c.order) << c.b << " / " << c.a;
        }
    }

    TEST_F (PresetTreeTest, OnlyVisibleSubFoldersAreListedInNaturalOrder)
    {
        const auto parent = folder ("List");
        // Created out of order, so the listing has to sort them itself. The lower-case "bass 3"
        // must land between "Bass 2" and "Bass 10", which a case-sensitive sort would not do.
        for (auto* name : { "Bass 10", "Bass 2", "Atmos", ".hidden", "bass 3" })
            parent.getChildFile (name).createDirectory();
        parent.getChildFile ("Lead.VMBPreset").replaceWithText ("x");
        // Makes "Linked" a symbolic link to "Bass 2". It leads to a folder, yet the listing has to
        // leave it out, just like the hidden folder and the preset file.
        parent.getChildFile ("Bass 2").createSymbolicLink (parent.getChildFile ("Linked"), true);

        juce::StringArray names;
        for (const auto& f : MTreeViewItem::listSubFolders (parent))
            names.add (f.getFileName());
        EXPECT_EQ (names, lines ({ "Atmos", "Bass 2", "bass 3", "Bass 10" }));

        // Only hidden sub-folders: no open box, and opening lists nothing.
        const auto quiet = folder ("Quiet");
        quiet.getChildFile (".cache").createDirectory();
        quiet.getChildFile ("Lead.VMBPreset").replaceWithText ("x");

        auto& m = open();
        settle();
        auto& row = item ("Quiet");
        EXPECT_FALSE (row.mightContainSubItems());
        EXPECT_TRUE (row.mightContainSubItems() == false && row.getNumSubItems() == 0);
        EXPECT_TRUE (item ("List").mightContainSubItems());
        EXPECT_EQ (childNames (item ("List")), lines ({ "Atmos", "Bass 2", "bass 3", "Bass 10" }));
        // List and Quiet are the two rows of the preset root.
        EXPECT_EQ (m.presetsItem->getNumSubItems(), 2);
    }

    // A folder is read from disk when it opens, not when it closes. Changes made while it is
    // closed therefore show up at the next opening.
    TEST_F (PresetTreeTest, ClosingKeepsTheChildrenAndReopeningListsThemFromDisk)
    {
        folder ("Pads/Old");
        open();
        settle();
        auto& pads = item ("Pads");
        ASSERT_EQ (childNames (pads), lines ({ "Old" }));

        pads.setOpen (false);
        EXPECT_EQ (childNames (pads), lines ({ "Old" }));

        // Swaps Old for New on disk without telling the tree. Children kept from before the
        // closing would still read Old after the reopening.
        root().getChildFile ("Pads/Old").deleteRecursively();
        folder ("Pads/New");
        pads.setOpen (true);
        EXPECT_EQ (childNames (pads), lines ({ "New" }));
    }

    // Each reopening lists the root again. Rows left over from the previous listing, or a
    // favourites folder added a second time, would show as duplicates after three rounds.
    TEST_F (PresetTreeTest, ReopeningThePresetRootKeepsOneFavouritesFolderRow)
    {
        folder ("FAV");
        folder ("Bass");
        auto& m = open();
        settle();

        for (int i = 0; i < 3; ++i)
        {
            m.presetsItem->setOpen (false);
            m.presetsItem->setOpen (true);
        }
        EXPECT_EQ (childNames (*m.presetsItem), lines ({ "Bass", "FAV" }));
    }

    TEST_F (PresetTreeTest, AnUnsetIndentIsEightPixelsAndAHiddenRootTakesNoRow)
    {
        folder ("A/B");
        // A tree built here rather than the manager's, so nothing has set an indent on it and the
        // default is what gets measured.
        MTreeView tree;
        tree.setSize (300, 300);
        OnDesktop desk (tree);
        tree.setDefaultOpenness (true);
        MTreeViewItem top (root(), nullptr);
        tree.setRootItem (&top);
        // Called directly so that the rows exist before their positions are read below.
        top.itemOpennessChanged (true);
        pumpMessages (20);

        EXPECT_EQ (tree.getIndentSize(), 8);
        auto* a = top.getSubItem (0);
        auto* b = a->getSubItem (0);
        // Each level starts 8 pixels to the right of its parent, which puts B 16 pixels to the
        // right of the root.
        EXPECT_EQ (a->getItemPosition (false).getX() - top.getItemPosition (false).getX(), 8);
        EXPECT_EQ (b->getItemPosition (false).getX() - a->getItemPosition (false).getX(), 8);

        // Hiding the root reopens it, which lists its folders anew.
        tree.setRootItemVisible (false);
        pumpMessages (20);
        // The first row is fetched anew, because the relisting may have replaced the rows that a
        // and b point to. With no row for the root, the first folder starts at the very top.
        EXPECT_EQ (top.getSubItem (0)->getItemPosition (false).getY(), 0);

        // The item was declared after the tree and is destroyed before it. The tree has to let go
        // of it first, or it would be left with a dangling root.
        tree.setRootItem (nullptr);
    }

    //==========================================================================
    TEST_F (PresetTreeTest, APressInTheBoxTogglesAndABodyClickSelectsAndReports)
    {
        auto& m = openLibrary();
        auto& leads = item ("Leads");
        ASSERT_TRUE (leads.isOpen());

        const auto r = rowOf (leads);
        // The open box lies in the indent to the left of the row's content, so the point is half
        // an indent left of the row and halfway down. With an indent of 8 that is 4 pixels to the
        // left.
        const auto boxPoint = juce::Point<float> ((float) r.getX() - (float) m.tree.getIndentSize() / 2.0f, (float) r.getCentreY());
        events->click (m.tree, boxPoint);
        EXPECT_FALSE (leads.isOpen());
        // A press in the box changes openness alone; the selection, and with it the list, has to
        // stay as it was.
        EXPECT_FALSE (leads.isSelected());
        events->click (m.tree, boxPoint);
        EXPECT_TRUE (leads.isOpen());

        clickItem (leads);
        EXPECT_TRUE (leads.isSelected());
        EXPECT_TRUE (m.listModel.getFolder() == root().getChildFile ("Leads"));
        // The list shows the presets of the clicked folder, not its sub-folder Mono.
        EXPECT_EQ (rowNames(), lines ({ "Saw" }));
    }

    // The distance is measured in a straight line: the offset (0, 4) is 4 pixels and leaves no
    // drag, while (3, 4) is 5 pixels and starts one.
    TEST_F (PresetTreeTest, ADragStartsAfterFivePixelsAndNotAfterFour)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        auto& m = openLibrary();
        auto& pads = item ("Pads");
        const auto r = rowOf (pads);
        const juce::Point<float> start ((float) r.getX() + 30.0f, (float) r.getCentreY());

        // Sends a move with the left button held to the window's peer, with the point converted
        // from the tree to the host. The wait comes first so that the event carries a later time
        // than the one before it.
        auto holdAt = [this, &m] (juce::Point<float> p)
        {
            events->wait (16);
            desktop->peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                              host->getLocalPoint (&m.tree, p),
                                              juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                              juce::MouseInputSource::defaultPressure,
                                              juce::MouseInputSource::defaultOrientation, events->now());
        };

        events->down (m.tree, start);
        holdAt (start + juce::Point<float> (0.0f, 4.0f));
        EXPECT_FALSE (m.isDragAndDropActive());
        holdAt (start + juce::Point<float> (3.0f, 4.0f));
        EXPECT_TRUE (m.isDragAndDropActive());
        // Stops here if there is no description, since the next lines read properties from it.
        ASSERT_TRUE (m.getCurrentDragDescription().isObject());
        EXPECT_EQ (m.getCurrentDragDescription()["kind"].toString(), "dir");
        EXPECT_EQ (m.getCurrentDragDescription()["path"].toString(), root().getChildFile ("Pads").getFullPathName());
        events->up (m.tree, start + juce::Point<float> (3.0f, 4.0f));

        // The drag image fades out on the desktop's animator; it must be gone
        // before the test's windows and the display are.
        auto& animator = juce::Desktop::getInstance().getAnimator();
        // Bounded to 100 rounds, so a drag image that never goes away fails the check below
        // instead of hanging the run.
        for (int i = 0; i < 100 && (animator.isAnimating() || m.isDragAndDropActive()); ++i)
            pumpMessages (20);
        EXPECT_FALSE (animator.isAnimating());
    }

    // These drops go through the tree, because the point within the row decides the target. Each
    // one starts from where the last left the folder: Leads/Mono goes to Pads/Mono and then to
    // Mono in the root.
    TEST_F (PresetTreeTest, WhereADropLands)
    {
        openLibrary();
        const auto mono = root().getChildFile ("Leads/Mono");
        auto& pads = item ("Pads");
        // The tree offers a drop to a row itself only if the row is closed or has no children, so
        // Pads must be empty for the first case.
        ASSERT_EQ (pads.getNumSubItems(), 0);

        // The middle of a closed folder's row: into it.
        dropAt (folderDescription (mono), pointIn (pads, 0.5f));
        EXPECT_TRUE (root().getChildFile ("Pads/Mono").isDirectory());
        pumpMessages (20);

        // Its top quarter: into its parent.
        const auto moved = root().getChildFile ("Pads/Mono");
        dropAt (folderDescription (moved), pointIn (item ("Leads"), 0.1f));
        EXPECT_TRUE (root().getChildFile ("Mono").isDirectory());
        pumpMessages (20);

        // An open folder with children never takes the drop itself.
        folder ("Leads/Poly");
        // Poly was made directly on disk and gets a row only once the tree is built again.
        manager().rebuildTree ({});
        settle();
        auto& leads = item ("Leads");
        ASSERT_TRUE (leads.isOpen());
        ASSERT_GT (leads.getNumSubItems(), 0);
        // The same middle point that went into Pads now means the parent, because Leads is open
        // and has a child. The parent is the preset root, where Mono already lies, so it stays
        // put.
        dropAt (folderDescription (root().getChildFile ("Mono")), pointIn (leads, 0.5f));
        EXPECT_FALSE (root().getChildFile ("Leads/Mono").exists());
        EXPECT_TRUE (root().getChildFile ("Mono").isDirectory());
    }

    //==========================================================================
    TEST_F (PresetTreeTest, TheDefaultPresetIsNeverTakenAnywhereInAnyCase)
    {
        openLibrary();
        // The lower-case name and the sub-folder are both on purpose: the name has to be
        // recognised in any case and at any depth, not just in the root.
        const auto inSub = root().getChildFile ("Leads/default.vmbpreset");
        inSub.replaceWithText ("x");
        const auto rootDefault = root().getChildFile (PresetFiles::defaultPresetFileName);
        auto& pads = item ("Pads");

        for (const auto& f : { inSub, rootDefault })
        {
            EXPECT_FALSE (pads.isInterestedInDragSource (details (presetDescription ({ f })))) << f.getFullPathName();
            // One default preset spoils the whole drag, even beside a preset that could be moved
            // on its own.
            EXPECT_FALSE (pads.isInterestedInDragSource (details (presetDescription ({ root().getChildFile ("Pads/Airy.VMBPreset"), f }))));
            EXPECT_FALSE (pads.isInterestedInFileDrag (juce::StringArray (f.getFullPathName())));

            // The three shares stand for a drop above, into and below the row. None of them may
            // raise a marker.
            for (float share : { 0.1f, 0.5f, 0.9f })
            {
                manager().tree.itemDragMove (details (presetDescription ({ f }), pointIn (pads, share)));
                EXPECT_FALSE (markerShown()) << share;
            }
        }

        // Skips the interest test, so the row has to refuse again when the drop arrives.
        dropOn (pads, presetDescription ({ inSub }));
        EXPECT_TRUE (inSub.existsAsFile());
        EXPECT_FALSE (root().getChildFile ("Pads/default.vmbpreset").exists());
    }

    TEST_F (PresetTreeTest, AFolderIsNeverTakenIntoItselfOrItsOwnSubFolders)
    {
        openLibrary();
        const auto leads = root().getChildFile ("Leads");

        for (bool shift : { false, true })
        {
            // The interest test reads the modifiers too, so they are set by hand for these direct
            // calls. They are cleared again before dropOn(), which sets its own.
            juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys();
            EXPECT_FALSE (item ("Leads").isInterestedInDragSource (details (folderDescription (leads))));
            EXPECT_FALSE (item ("Leads/Mono").isInterestedInDragSource (details (folderDescription (leads))));
            // The same folder is welcome in Pads, which shows that the refusals above depend on
            // the target and not on a faulty description.
            EXPECT_TRUE (item ("Pads").isInterestedInDragSource (details (folderDescription (leads))));
            juce::ModifierKeys::currentModifiers = {};

            dropOn (item ("Leads/Mono"), folderDescription (leads), shift);
            EXPECT_FALSE (root().getChildFile ("Leads/Mono/Leads").exists());
        }
    }

    TEST_F (PresetTreeTest, PresetsAndFoldersMoveOrCopyWithShift)
    {
        struct Case { bool folderDrag; bool shift; };
        // Covers the four combinations of preset or folder with move or copy. Each round builds
        // From and To afresh and deletes them at its end, so no round depends on the files of
        // another.
        for (const auto c : { Case { false, false }, Case { false, true }, Case { true, false }, Case { true, true } })
        {
            SCOPED_TRACE ((c.folderDrag ? "folder" : "preset") + juce::String (c.shift ? " with Shift" : ""));
            const auto source = c.folderDrag ? folder ("From/Kit") : writePreset ("From/Kit", 4.0f);
            if (c.folderDrag)
                writePreset ("From/Kit/Inside", 5.0f);
            folder ("To");

            // Opens the window in the first round only; the later rounds go on with the same one.
            if (host == nullptr)
            {
                open();
                manager().setBrowserVisible (true);
            }
            // The folders were made on disk in this round, so the tree must be rebuilt before
            // item() can find a row for To.
            manager().rebuildTree ({});
            settle();

            MessageCapture boxes;
            dropOn (item ("To"), c.folderDrag ? folderDescription (source) : presetDescription ({ source }), c.shift);

            const auto target = root().getChildFile ("To").getChildFile (source.getFileName());
            EXPECT_TRUE (c.folderDrag ? target.isDirectory() : target.existsAsFile());
            // A copy keeps its source and a move removes it, so the source must exist exactly when
            // Shift was held.
            EXPECT_EQ (source.exists(), c.shift);
            if (c.folderDrag)
            {
                // The folder has to arrive with its contents, not as an empty folder of the same
                // name.
                EXPECT_TRUE (target.getChildFile ("Inside.VMBPreset").existsAsFile());
            }
            EXPECT_TRUE (boxes.messages().empty());

            root().getChildFile ("From").deleteRecursively();
            root().getChildFile ("To").deleteRecursively();
            // Lets work posted by the drop run before the next round makes folders with the same
            // names.
            pumpMessages (20);
        }
    }

    TEST_F (PresetTreeTest, AnExistingTargetIsAFailureAndNothingIsOverwritten)
    {
        openLibrary();
        const auto airy = root().getChildFile ("Pads/Airy.VMBPreset");
        // Has the same file name as the dragged preset but other contents, so an overwrite would
        // show in the saved bytes.
        const auto rival = writePreset ("Leads/Airy", 9.0f);
        const auto rivalBytes = contentOf (rival);
        // Leads already has an empty Mono. The preset inside this one would turn up as
        // Leads/Mono/Keep if the two folders were merged instead of the drop failing.
        folder ("Pads/Mono");
        writePreset ("Pads/Mono/Keep", 7.0f);

        struct Case { juce::var description; bool shift; const char* title; const char* text; };
        const Case cases[] {
            { presetDescription ({ airy }), false, "Move Preset", "Some files could not be moved." },
            { presetDescription ({ airy }), true, "Copy Preset", "Some files could not be copied." },
            { folderDescription (root().getChildFile ("Pads/Mono")), false, "Move Folder", "A folder with the same name already exists here." },
            { folderDescription (root().getChildFile ("Pads/Mono")), true, "Copy Folder", "A folder with the same name already exists here." },
        };

        // All cases share one library, which works because each drop must fail and leave the disk
        // unchanged for the next.
        for (const auto& c : cases)
        {
            MessageCapture boxes;
            dropOn (item ("Leads"), c.description, c.shift);
            // Must hold before the first message is read below. The count also rules out a second
            // box for the same drop.
            ASSERT_EQ (boxes.messages().size(), 1u) << c.title;
            EXPECT_EQ (boxes.messages()[0].title, c.title);
            EXPECT_EQ (boxes.messages()[0].text, c.text);
            pumpMessages (20);
        }

        EXPECT_EQ (contentOf (rival), rivalBytes);
        EXPECT_TRUE (airy.existsAsFile());
        EXPECT_TRUE (root().getChildFile ("Pads/Mono/Keep.VMBPreset").existsAsFile());
        EXPECT_FALSE (root().getChildFile ("Leads/Mono/Keep.VMBPreset").exists());

        // A preset dropped on its own folder: the target exists.
        MessageCapture boxes;
        dropOn (item ("Pads"), presetDescription ({ airy }));
        ASSERT_EQ (boxes.messages().size(), 1u);
        EXPECT_EQ (boxes.messages()[0].title, "Move Preset");
        EXPECT_TRUE (airy.existsAsFile());
    }

    // Interest and drop are two separate moments, and the target can appear in between. The drop
    // therefore has to look again and may not rely on the earlier answer.
    TEST_F (PresetTreeTest, ATargetMadeAfterTheInterestTestSurvivesTheDrop)
    {
        openLibrary();
        const auto airy = root().getChildFile ("Pads/Airy.VMBPreset");
        auto& leads = item ("Leads");
        ASSERT_TRUE (leads.isInterestedInDragSource (details (presetDescription ({ airy }))));

        const auto late = root().getChildFile ("Leads/Airy.VMBPreset");
        // The text differs from what a preset or the import would bring, so any overwriting
        // changes it.
        late.replaceWithText ("made meanwhile");

        MessageCapture boxes;
        dropOn (leads, presetDescription ({ airy }));
        EXPECT_EQ (late.loadFileAsString(), "made meanwhile");
        EXPECT_TRUE (airy.existsAsFile());
        EXPECT_EQ (boxes.messages().size(), 1u);

        // The same for an import.
        const auto outside = home.folder().getChildFile ("Downloads/Airy.VMBPreset");
        outside.getParentDirectory().createDirectory();
        outside.replaceWithText ("from outside");
        ASSERT_TRUE (leads.isInterestedInFileDrag (juce::StringArray (outside.getFullPathName())));
        // A capture of its own keeps the import's message apart from the one the move has already
        // left in boxes.
        MessageCapture importBoxes;
        leads.filesDropped (juce::StringArray (outside.getFullPathName()), 0);
        EXPECT_EQ (late.loadFileAsString(), "made meanwhile");
        ASSERT_EQ (importBoxes.messages().size(), 1u);
        EXPECT_EQ (importBoxes.messages()[0].title, "Import Preset");
        EXPECT_EQ (importBoxes.messages()[0].text, "Some files could not be copied.");
    }

    TEST_F (PresetTreeTest, DragsFromOutsideThePresetRootAreRefused)
    {
        openLibrary();
        const auto outsideFolder = home.folder().getChildFile ("Elsewhere");
        outsideFolder.createDirectory();
        const auto outsidePreset = outsideFolder.getChildFile ("Evil.VMBPreset");
        outsidePreset.replaceWithText ("x");
        const auto linked = root().getChildFile ("Linked");
        // A link inside the preset root that leads out of it. The path Linked/Evil.VMBPreset
        // begins with the root, so comparing path texts alone would let it in.
        outsideFolder.createSymbolicLink (linked, true);

        auto& pads = item ("Pads");
        // Covers a folder and a preset outside, both again through the link, and last the preset
        // root itself, which cannot go into one of its own sub-folders.
        for (const auto& description : { folderDescription (outsideFolder), presetDescription ({ outsidePreset }),
                                         presetDescription ({ linked.getChildFile ("Evil.VMBPreset") }),
                                         folderDescription (linked), folderDescription (root()) })
        {
            EXPECT_FALSE (pads.isInterestedInDragSource (details (description)));
            // Made despite the refusal, so the checks after the loop cover the drop itself and not
            // just the interest test.
            dropOn (pads, description);
        }

        EXPECT_TRUE (outsidePreset.existsAsFile());
        EXPECT_FALSE (root().getChildFile ("Pads/Evil.VMBPreset").exists());
        EXPECT_FALSE (root().getChildFile ("Pads/Elsewhere").exists());

        // Nothing of the wrong shape is taken either.
        for (const auto& description : { juce::var(), juce::var ("dir"), presetDescription ({}) })
            EXPECT_FALSE (pads.isInterestedInDragSource (details (description)));
    }

    TEST_F (PresetTreeTest, TheFavoritesAndPresetsRowsNeitherDragNorTakeDrops)
    {
        auto& m = openLibrary();
        const auto airy = root().getChildFile ("Pads/Airy.VMBPreset");
        auto& favRow = item ("FAV");

        // The tree starts no drag from a row whose description is void. Pads, an ordinary folder,
        // shows the contrast with an object.
        EXPECT_TRUE (m.favouritesItem->getDragSourceDescription().isVoid());
        EXPECT_TRUE (favRow.getDragSourceDescription().isVoid());
        EXPECT_TRUE (m.presetsItem->getDragSourceDescription().isVoid());
        EXPECT_TRUE (m.superRootItem->getDragSourceDescription().isVoid());
        EXPECT_TRUE (item ("Pads").getDragSourceDescription().isObject());

        // The braced list needs one element type, hence the casts to the common row type.
        for (auto* target : { (MTreeViewItem*) m.favouritesItem, &favRow, (MTreeViewItem*) m.superRootItem })
        {
            EXPECT_FALSE (target->isInterestedInDragSource (details (presetDescription ({ airy }))));
            EXPECT_FALSE (target->isInterestedInDragSource (details (folderDescription (root().getChildFile ("Leads")))));
            EXPECT_FALSE (target->isInterestedInFileDrag (juce::StringArray (airy.getFullPathName())));
        }

        // The favourites folder does not move, even by a crafted description.
        EXPECT_FALSE (item ("Pads").isInterestedInDragSource (details (folderDescription (root().getChildFile ("FAV")))));
        // The presets row cannot be dragged, but unlike the three rows above it does take a
        // preset.
        EXPECT_TRUE (m.presetsItem->isInterestedInDragSource (details (presetDescription ({ airy }))));
    }

    TEST_F (PresetTreeTest, AfterADropTheTargetIsSelectedAndOpennessStays)
    {
        auto& m = openLibrary();
        // Closing keeps the child rows, so item() can still find Leads/Mono for the drop below.
        item ("Leads").setOpen (false);
        ASSERT_FALSE (item ("Leads").isOpen());

        dropOn (item ("Leads/Mono"), presetDescription ({ root().getChildFile ("Pads/Airy.VMBPreset") }));
        EXPECT_TRUE (m.listModel.getFolder() == root().getChildFile ("Leads/Mono"));
        // The list follows the drop at once, while the tree's selection is checked only after the
        // message loop has run.
        pumpMessages (50);

        auto* selected = dynamic_cast<MTreeViewItem*> (m.tree.getSelectedItem (0));
        ASSERT_NE (selected, nullptr);
        EXPECT_TRUE (selected->getFile() == root().getChildFile ("Leads/Mono"));
        // Selecting Mono must not open the closed parent around it.
        EXPECT_FALSE (item ("Leads").isOpen());
        EXPECT_TRUE (item ("Pads").isOpen());
        EXPECT_TRUE (root().getChildFile ("Leads/Mono/Airy.VMBPreset").existsAsFile());
    }

    TEST_F (PresetTreeTest, AnImportOnlyCopiesAndReportsEvenTheSelectedFolder)
    {
        openLibrary();
        const auto outside = home.folder().getChildFile ("Downloads/Gift.VMBPreset");
        outside.getParentDirectory().createDirectory();
        outside.replaceWithText ("a gift");
        // A single file that is not a preset makes the row refuse the whole drag, even though the
        // preset next to it would be taken alone.
        const auto text = outside.getSiblingFile ("readme.txt");
        text.replaceWithText ("x");

        // With Pads selected beforehand, the import brings no change of selection that could
        // refresh the list. The new name must still appear in it.
        clickFolder (root().getChildFile ("Pads"));
        auto& pads = item ("Pads");
        ASSERT_TRUE (pads.isSelected());
        EXPECT_FALSE (pads.isInterestedInFileDrag (juce::StringArray (outside.getFullPathName(), text.getFullPathName())));
        ASSERT_TRUE (pads.isInterestedInFileDrag (juce::StringArray (outside.getFullPathName())));

        MessageCapture boxes;
        pads.filesDropped (juce::StringArray (outside.getFullPathName()), 0);

        EXPECT_TRUE (outside.existsAsFile());
        EXPECT_EQ (root().getChildFile ("Pads/Gift.VMBPreset").loadFileAsString(), "a gift");
        EXPECT_EQ (rowNames(), lines ({ "Airy", "Bright", "Gift" }));
        EXPECT_TRUE (boxes.messages().empty());
    }

    TEST_F (PresetTreeTest, MovedPresetsAndFoldersTakeFavouritesAndTheCurrentPresetAlong)
    {
        auto& m = openLibrary();
        const auto airy = root().getChildFile ("Pads/Airy.VMBPreset");
        const auto saw = root().getChildFile ("Leads/Saw.VMBPreset");
        ASSERT_TRUE (m.loadPresetFile (airy));
        m.listModel.addFavourite (airy);
        m.listModel.addFavourite (saw);
        // Set by hand so that the test can tell whether a move keeps the unsaved mark or clears it
        // as a load would.
        processor.presetModified = true;

        // A copy changes neither.
        dropOn (item ("Leads/Mono"), presetDescription ({ airy }), true);
        // Shift made this a copy, so the record and the star stay with the original in Pads.
        EXPECT_EQ (recordedName(), "Pads/Airy");
        EXPECT_TRUE (m.listModel.isFavourite (airy));

        // The starred current preset moves: star and name follow, the mark stays.
        dropOn (item ("Leads"), presetDescription ({ airy }));
        const auto movedAiry = root().getChildFile ("Leads/Airy.VMBPreset");
        EXPECT_EQ (recordedName(), "Leads/Airy");
        EXPECT_TRUE (m.currentPresetFile == movedAiry);
        EXPECT_TRUE (processor.presetModified.load());
        pumpMessages (20);

        // A folder moves with everything in it.
        dropOn (item ("Pads"), folderDescription (root().getChildFile ("Leads")));
        pumpMessages (20);
        // Airy went from Pads to Leads, and then with that whole folder into Pads. The recorded
        // name gains a level, while the button shows just the file name.
        EXPECT_EQ (recordedName(), "Pads/Leads/Airy");
        EXPECT_EQ (m.nameButton.getButtonText(), "Airy");

        // A second model reads the favourites back from the settings, so the check covers what was
        // stored and not what the manager holds in memory.
        MListBoxModel stored;
        stored.setSettingsOptions (makePresetSettingsOptions());
        stored.loadFavourites();
        // Both paths must name the new places, in the order in which the stars were set.
        EXPECT_EQ (stored.getFavourites(), juce::StringArray (root().getChildFile ("Pads/Leads/Airy.VMBPreset").getFullPathName(),
                                                              root().getChildFile ("Pads/Leads/Saw.VMBPreset").getFullPathName()));
    }

    //==========================================================================
    TEST_F (PresetTreeTest, PicturesOfTheTreeAndOfADrag)
    {
        auto& m = openLibrary();
        folder ("Bass/Sub");
        // Bass was made after the browser opened and needs a rebuild to get its row. It is then
        // closed, so the picture includes a closed folder that has a child.
        m.rebuildTree (root().getChildFile ("Pads"));
        settle();
        item ("Bass").setOpen (false);
        settle();
        // Puts the pointer at a fixed place, so that its position cannot make the picture vary.
        events->move (m.tree, { 300.0f, 500.0f });
        EXPECT_TRUE (matchesReference (snapshot (m.tree, "tree"), "preset-tree"));

        const auto saw = root().getChildFile ("Leads/Saw.VMBPreset");
        // No mouse drag is running. The tree gets the calls directly, so the marker stays up for
        // the picture until itemDragExit() removes it.
        m.tree.itemDragEnter (details (presetDescription ({ saw }), pointIn (item ("Pads"), 0.5f)));
        m.tree.itemDragMove (details (presetDescription ({ saw }), pointIn (item ("Pads"), 0.5f)));
        ASSERT_TRUE (markerShown());
        EXPECT_TRUE (matchesReference (snapshot (m.tree, "drag"), "preset-tree-drag"));
        m.tree.itemDragExit (details (presetDescription ({ saw })));
        EXPECT_FALSE (markerShown());
    }
}
