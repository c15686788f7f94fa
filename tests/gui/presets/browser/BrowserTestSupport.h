#pragma once

// What the preset browser tests share: a fixture with a real processor and
// its preset root under the temporary HOME, presets told apart by their
// VCO1 tune, and the manager in a host window that records the clicks and
// keys that reach it.

#include "gui/GuiTest.h"
#include "presets/PresetFiles.h"
#include "presets/browser/MPresetManager.h"
#include "processor/state/SettingsFiles.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vimbo::test::browser
{
    // The manager inside a parent that records what passes the manager by.
    struct ManagerHost : juce::Component
    {
        explicit ManagerHost (PluginProcessor& p) : manager (p)
        {
            setWantsKeyboardFocus (true);
            addAndMakeVisible (manager);
        }

        void resized() override { manager.setBounds (getLocalBounds()); }
        void mouseDown (const juce::MouseEvent&) override { ++clicks; }
        bool keyPressed (const juce::KeyPress& key) override
        {
            keys.push_back (key);
            return true;
        }

        MPresetManager manager;
        int clicks = 0;
        std::vector<juce::KeyPress> keys;
    };

    class BrowserTest : public GuiTest
    {
    protected:
        // No real message box ever opens: one would block the next test's
        // clicks. Tests that check boxes capture them themselves.
        MessageCapture strayBoxes;
        PluginProcessor processor;


        const juce::File& root() const { return processor.presetStore.root; }

        float tune()
        {
            auto* p = processor.getValueTreeState().getParameter (tk_vmb_vco1tune_s);
            return p->convertFrom0to1 (p->getValue());
        }

        void setTune (float value)
        {
            auto* p = processor.getValueTreeState().getParameter (tk_vmb_vco1tune_s);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        // A preset at a path below the root (without the extension) whose
        // VCO1 tune is the given value; the live tune stays as it was.
        juce::File writePreset (const juce::String& relative, float presetTune)
        {
            const float before = tune();
            setTune (presetTune);
            juce::MemoryBlock data;
            processor.getStateInformation (data);
            setTune (before);

            auto file = root().getChildFile (relative + presetFileExtension);
            file.getParentDirectory().createDirectory();
            file.replaceWithData (data.getData(), data.getSize());
            return file;
        }

        juce::File writeBytes (const juce::String& relative, const juce::MemoryBlock& data)
        {
            auto file = root().getChildFile (relative + presetFileExtension);
            file.getParentDirectory().createDirectory();
            juce::FileOutputStream out (file);
            out.setPosition (0);
            out.truncate();
            out.write (data.getData(), data.getSize());
            return file;
        }

        juce::String recordedName()
        {
            return processor.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString();
        }

        // The manager at a size, on the desktop, with an event driver.
        MPresetManager& open (int width = 1033, int height = 654)
        {
            host = std::make_unique<ManagerHost> (processor);
            host->setSize (width, height);
            desktop = std::make_unique<OnDesktop> (*host);
            events = std::make_unique<EventDriver> (*host);
            host->grabKeyboardFocus();
            pumpMessages (50);
            return host->manager;
        }

        MPresetManager& manager() { return host->manager; }

        // A click on a row of the list, beside its star.
        void clickRow (int row)
        {
            auto& list = manager().list;
            const auto r = list.getRowPosition (row, true);
            events->click (list, r.getCentre().toFloat());
        }

        void clickStar (int row)
        {
            auto& list = manager().list;
            const auto r = list.getRowPosition (row, true);
            const auto box = MListBoxModel::starBoxForHeight (list.getRowHeight());
            events->click (list, r.getTopLeft().toFloat() + juce::Point<float> ((float) box.pad + 2.0f, (float) box.pad + 2.0f));
        }

        // The tree row of a folder, clicked in its body.
        void clickFolder (const juce::File& folder)
        {
            settle();
            auto* item = findItem (manager().superRootItem, folder);
            ASSERT_NE (item, nullptr) << folder.getFullPathName();
            clickItem (*item);
        }

        // An item's own row in the tree (its position covers its children too).
        static juce::Rectangle<int> rowOf (juce::TreeViewItem& item)
        {
            return item.getItemPosition (true).withHeight (item.getItemHeight());
        }

        void clickItem (juce::TreeViewItem& item)
        {
            // A rebuilt tree places its rows once the message loop runs.
            settle();
            auto& tree = manager().tree;
            const auto r = rowOf (item);
            events->click (tree, tree.getLocalPoint (tree.getViewport()->getViewedComponent(),
                                                     juce::Point<float> ((float) r.getX() + 20.0f, (float) r.getCentreY())));
        }

        static MTreeViewItem* findItem (juce::TreeViewItem* item, const juce::File& folder)
        {
            auto* m = dynamic_cast<MTreeViewItem*> (item);
            if (m == nullptr)
                return nullptr;
            if (m->getFile() == folder && dynamic_cast<SuperRootItem*> (m) == nullptr)
                return m;
            for (int i = 0; i < item->getNumSubItems(); ++i)
                if (auto* found = findItem (item->getSubItem (i), folder))
                    return found;
            return nullptr;
        }

        // The rows' stems, in order.
        juce::StringArray rowNames()
        {
            juce::StringArray names;
            auto& model = manager().listModel;
            for (int i = 0; i < model.getNumRows(); ++i)
                names.add (model.getFileForRow (i).getFileNameWithoutExtension());
            return names;
        }

        // The manager as it shows over the main panel: on a dark backdrop
        // with a lighter band, so its translucent parts show.
        juce::Image pictureOf (juce::Component& c, const juce::String& name)
        {
            juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
            {
                juce::Graphics g (image);
                g.fillAll (juce::Colour (0xff3a4048));
                g.setColour (juce::Colour (0xff8a929c));
                g.fillRect (0, c.getHeight() / 3, c.getWidth(), c.getHeight() / 6);
                g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f), 0, 0);
            }
            savePng (image, name);
            return image;
        }

        // Lets the tree lay out its rows (it does so asynchronously).
        void settle() { pumpMessages (50); }

        std::unique_ptr<ManagerHost> host;
        std::unique_ptr<OnDesktop> desktop;
        std::unique_ptr<EventDriver> events;
    };

    inline juce::StringArray lines (std::initializer_list<const char*> items)
    {
        juce::StringArray a;
        for (auto* s : items)
            a.add (s);
        return a;
    }
}

namespace juce
{
    inline void PrintTo (const String& s, std::ostream* out) { *out << '"' << s.toStdString() << '"'; }
    inline void PrintTo (const StringArray& a, std::ostream* out)
    {
        *out << "{ ";
        for (const auto& s : a)
            *out << '"' << s.toStdString() << "\" ";
        *out << "}";
    }
}
