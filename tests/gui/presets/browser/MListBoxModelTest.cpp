/*
 * Tests MListBoxModel, which turns a folder or the stored favourites into list rows, against real
 * files below the fixture's root(). A typical test creates files with touch(), points a model at
 * them and compares the rows read back through stems(). Favourites go through one settings file,
 * so tests of the stored state change it with one model and then ask a second one built by
 * storedModel(). The later tests cover the drag description, the geometry of the star box and real
 * mouse clicks on an MListBox.
 */
#include "BrowserTestSupport.h"

#include "processor/state/SettingsFiles.h"

using namespace vimbo::test;
using namespace vimbo::test::browser;

namespace
{
    struct MListBoxModelTest : BrowserTest
    {
        // Creates the parent folders too, so "Sub/b.VMBPreset" needs no preparation. The content
        // is a plain "x" and not a preset state: the tests depend on the model listing files by
        // name and place, whatever they contain.
        juce::File touch (const juce::String& relative)
        {
            auto f = root().getChildFile (relative);
            f.getParentDirectory().createDirectory();
            f.replaceWithText ("x");
            return f;
        }

        // Asks for the files row by row, so the result has the order the list shows. The names
        // keep their extension.
        static juce::StringArray stems (MListBoxModel& model)
        {
            juce::StringArray names;
            for (int i = 0; i < model.getNumRows(); ++i)
                names.add (model.getFileForRow (i).getFileName());
            return names;
        }

        juce::File settingsFile() const { return getSettingsFileLocation (makePresetSettingsOptions()); }

        // Builds a model from what the settings file holds at this moment. The options go in
        // before loadFavourites(), which has to know which file to read. Another call gives an
        // independent model, so its getFavourites() shows what was really written and not what an
        // earlier model holds in memory.
        std::unique_ptr<MListBoxModel> storedModel()
        {
            auto model = std::make_unique<MListBoxModel>();
            model->setPresetRoot (root());
            model->setSettingsOptions (makePresetSettingsOptions());
            model->loadFavourites();
            return model;
        }
    };

    TEST_F (MListBoxModelTest, AFolderListsDefaultFirstThenPresetsByNameIgnoringCase)
    {
        const auto folder = root().getChildFile ("Mixed");
        // Created out of order and in mixed case, so plain character order would fail as well: by
        // character code "Lead v1.5" comes before "b". The dot inside "Lead v1.5" must not be
        // taken for the start of the extension.
        for (auto* name : { "b.VMBPreset", "A.VMBPreset", "c.vmbpreset", "DEFAULT.VMBPreset", ".hidden.VMBPreset",
                            "notes.txt", "Lead v1.5.VMBPreset" })
            touch ("Mixed/" + juce::String (name));
        // A directory that ends in the preset extension must not become a row.
        folder.getChildFile ("Folder.VMBPreset").createDirectory();

        MListBoxModel model;
        model.setFolder (folder);

        // DEFAULT stands ahead of A although it sorts after it, and it is recognised in capitals.
        EXPECT_EQ (stems (model), lines ({ "DEFAULT.VMBPreset", "A.VMBPreset", "b.VMBPreset", "c.vmbpreset",
                                           "Lead v1.5.VMBPreset" }));
        EXPECT_FALSE (model.isFavouritesMode());

        // Moving to a folder that does not exist empties the list, and asking for a row past the
        // end gives an empty File.
        model.setFolder (folder.getChildFile ("missing"));
        EXPECT_EQ (model.getNumRows(), 0);
        EXPECT_TRUE (model.getFileForRow (0) == juce::File());
    }

    TEST_F (MListBoxModelTest, TheFavouritesViewShowsExistingPresetsInsideTheRootAndKeepsTheRestStored)
    {
        const auto outside = home.folder().getChildFile ("Elsewhere/Out.VMBPreset");
        outside.getParentDirectory().createDirectory();
        outside.replaceWithText ("x");

        // Seven entries, of which two qualify for the view. The others are a file that does not
        // exist, a file with another extension, a directory, a preset outside the root and a
        // relative path.
        const juce::StringArray stored { touch ("Pads/zeta.VMBPreset").getFullPathName(),
                                         root().getChildFile ("gone.VMBPreset").getFullPathName(),
                                         touch ("Bass/Alpha.VMBPreset").getFullPathName(),
                                         touch ("Bass/readme.txt").getFullPathName(),
                                         root().getChildFile ("Bass").getFullPathName(),
                                         outside.getFullPathName(),
                                         "relative/path.VMBPreset" };
        ASSERT_TRUE (writeSettingsValue (makePresetSettingsOptions(), MListBoxModel::favouritesKey,
                                         stored.joinIntoString ("\n")));

        auto model_ = storedModel();
        auto& model = *model_;
        model.setFavouritesMode (true);

        EXPECT_TRUE (model.isFavouritesMode());
        // Sorted by file name across folders: Alpha from Bass comes before zeta from Pads,
        // although zeta was stored first.
        EXPECT_EQ (stems (model), lines ({ "Alpha.VMBPreset", "zeta.VMBPreset" }));
        // Filtering concerns the rows alone. The stored list keeps its seven entries in their
        // order, so viewing favourites loses none of them.
        EXPECT_EQ (model.getFavourites(), stored);

        // Off again: the last folder, whatever it was.
        model.setFolder (root().getChildFile ("Bass"));
        model.setFavouritesMode (true);
        model.setFavouritesMode (false);
        EXPECT_FALSE (model.isFavouritesMode());
        EXPECT_EQ (stems (model), lines ({ "Alpha.VMBPreset" }));
    }

    TEST_F (MListBoxModelTest, StoredFavouritesSplitIntoPathsAtAnyLineEnd)
    {
        const juce::String a = root().getChildFile ("a.VMBPreset").getFullPathName();
        const juce::String b = root().getChildFile ("b.VMBPreset").getFullPathName();
        const juce::String upperA = root().getChildFile ("A.VMBPreset").getFullPathName();

        struct Case { juce::String text; juce::StringArray expected; };
        // Both line end characters separate paths, lines of nothing but white space are dropped,
        // and a repeated path keeps its first position: a, b, a gives a, b. Paths are compared
        // with case, so a and A stay separate.
        const Case cases[] {
            { a + "\n" + b, { a, b } },
            { a + "\r" + b, { a, b } },
            { a + "\r\n" + b + "\r\n", { a, b } },
            { "\n" + a + "\n\n   \n\t\n" + b, { a, b } },
            { a + "\n" + b + "\n" + a, { a, b } },
            { a + "\n" + upperA, { a, upperA } },  // two files on Linux
            { "", {} },
        };

        for (const auto& c : cases)
            EXPECT_EQ (MListBoxModel::parseFavourites (c.text), c.expected) << c.text.replace ("\r", "<CR>").replace ("\n", "<LF>");
    }

    TEST_F (MListBoxModelTest, TheSettingsValueIsThePathsJoinedWithLineFeeds)
    {
        const auto a = touch ("a.VMBPreset"), b = touch ("Sub/b.VMBPreset");

        auto model_ = storedModel();
        auto& model = *model_;
        model.addFavourite (a);
        model.addFavourite (b);
        // Adding a favourite again must not store it twice.
        model.addFavourite (a);

        // Read through a settings file opened anew, so the test sees the stored value and not the
        // model's own list.
        EXPECT_EQ (openSettingsFile (makePresetSettingsOptions())->getValue (MListBoxModel::favouritesKey),
                   a.getFullPathName() + "\n" + b.getFullPathName());
        EXPECT_TRUE (settingsFile().getFullPathName().endsWith (".config/Tamrisk/VIMBO/VIMBO_Presets.settings"));

        model.removeFavourite (a);
        EXPECT_EQ (storedModel()->getFavourites(), juce::StringArray (b.getFullPathName()));
    }

    TEST_F (MListBoxModelTest, FilesDifferingOnlyInCaseAreTwoFavouritesAfterAReload)
    {
        // Needs a file system that tells case apart. Otherwise the second touch() would hit the
        // same file and the view could not show two.
        const auto lower = touch ("pad.VMBPreset"), upper = touch ("Pad.VMBPreset");

        auto model_ = storedModel();
        auto& model = *model_;
        model.addFavourite (lower);
        model.addFavourite (upper);

        auto reloaded_ = storedModel();
        auto& reloaded = *reloaded_;
        EXPECT_EQ (reloaded.getFavourites().size(), 2);
        EXPECT_TRUE (reloaded.isFavourite (lower));
        EXPECT_TRUE (reloaded.isFavourite (upper));

        reloaded.setFavouritesMode (true);
        EXPECT_EQ (reloaded.getNumRows(), 2);

        // Removing one leaves the other.
        reloaded.removeFavourite (upper);
        EXPECT_EQ (storedModel()->getFavourites(), juce::StringArray (lower.getFullPathName()));
    }

    TEST_F (MListBoxModelTest, TwoInstancesOnOneFileKeepEachOthersChanges)
    {
        const auto x = touch ("x.VMBPreset"), y = touch ("y.VMBPreset"), z = touch ("z.VMBPreset");

        auto first_ = storedModel();
        auto& first = *first_;
        auto second_ = storedModel();
        auto& second = *second_;

        // Both models were loaded while the list was empty, so each lacks the other's changes. If
        // they wrote back just their own lists, the file would go from x to y, then to x and z,
        // and end as y alone. Merging each change into the current file gives x, then x y, then x
        // y z, and finally y z.
        first.addFavourite (x);
        second.addFavourite (y);
        first.addFavourite (z);
        second.removeFavourite (x);

        EXPECT_EQ (storedModel()->getFavourites(), juce::StringArray (y.getFullPathName(), z.getFullPathName()));
    }

    TEST_F (MListBoxModelTest, AnUnreadableSettingsFileReadsAsEmptyAndTheNextChangeReplacesIt)
    {
        const auto a = touch ("a.VMBPreset");
        settingsFile().getParentDirectory().createDirectory();
        // XML cut off inside an attribute, so it cannot be parsed.
        settingsFile().replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"favoritePresets\" val=\"");

        auto model_ = storedModel();
        auto& model = *model_;
        EXPECT_TRUE (model.getFavourites().isEmpty());

        // The damaged file must not block saving: after this change a fresh model finds exactly
        // the one path.
        model.addFavourite (a);
        EXPECT_EQ (storedModel()->getFavourites(), juce::StringArray (a.getFullPathName()));
    }

    TEST_F (MListBoxModelTest, TheDragDescriptionNamesTheSelectedPresetsAndNothingElse)
    {
        touch ("Set/one.VMBPreset");
        touch ("Set/two.VMBPreset");
        MListBoxModel model;
        model.setFolder (root().getChildFile ("Set"));

        juce::SparseSet<int> rows;
        // The end of a range is exclusive, so this selects rows 0 and 1.
        rows.addRange ({ 0, 2 });
        rows.addRange ({ 7, 9 });  // beyond the end: skipped
        const auto description = model.getDragSourceDescription (rows);

        ASSERT_TRUE (description.isObject());
        EXPECT_EQ (description["kind"].toString(), "files");
        ASSERT_TRUE (description["paths"].isArray());
        EXPECT_EQ (description["paths"].size(), 2);
        EXPECT_EQ (description["paths"][0].toString(), root().getChildFile ("Set/one.VMBPreset").getFullPathName());
        EXPECT_EQ (description["paths"][1].toString(), root().getChildFile ("Set/two.VMBPreset").getFullPathName());

        juce::SparseSet<int> none;
        // No selected row has a file here. The result is void rather than an object with an empty
        // list, and a JUCE list box starts no drag for a void description.
        none.addRange ({ 5, 6 });
        EXPECT_TRUE (model.getDragSourceDescription (none).isVoid());
    }

    // Where a click lands in a row: the star box against the row height.
    TEST_F (MListBoxModelTest, TheStarBoxFollowsTheRowHeight)
    {
        struct Case { int height; float x, y; bool onStar; };
        // The left and top edges belong to the box, the right and bottom ones do not. At height 40
        // it starts at 5 and is 30 wide, so 34 is inside and 35 is outside. At height 12 it runs
        // from 2 up to 16, so 15 is still a hit.
        const Case cases[] {
            { 40, 4.0f, 10.0f, false }, { 40, 5.0f, 5.0f, true }, { 40, 34.0f, 34.0f, true }, { 40, 35.0f, 10.0f, false },
            { 40, 10.0f, 35.0f, false },
            // Small rows keep a 14-pixel box, which reaches below the row.
            { 12, 1.0f, 5.0f, false }, { 12, 2.0f, 2.0f, true }, { 12, 15.0f, 15.0f, true }, { 12, 16.0f, 4.0f, false },
            { 52, 6.0f, 6.0f, true }, { 52, 46.0f, 20.0f, false }, { 52, 45.0f, 45.0f, true },
        };

        for (const auto& c : cases)
            EXPECT_EQ (MListBoxModel::starBoxForHeight (c.height).contains ({ c.x, c.y }), c.onStar)
                << "height " << c.height << " at " << c.x << ", " << c.y;

        EXPECT_EQ (MListBoxModel::starBoxForHeight (40).pad, 5);
        EXPECT_EQ (MListBoxModel::starBoxForHeight (40).side, 30);
        EXPECT_EQ (MListBoxModel::starBoxForHeight (12).pad, 2);
        EXPECT_EQ (MListBoxModel::starBoxForHeight (12).side, 14);
    }

    // The same boxes through real clicks on a list: a click in the box stars
    // the row, one beside it reports the row.
    TEST_F (MListBoxModelTest, ClicksOnTheStarToggleAndElsewhereReport)
    {
        touch ("Clicks/first.VMBPreset");
        touch ("Clicks/second.VMBPreset");

        MListBoxModel model;
        model.setPresetRoot (root());
        model.setFolder (root().getChildFile ("Clicks"));
        juce::Array<juce::File> clicked;
        model.onPresetClicked = [&clicked] (const juce::File& f) { clicked.add (f); };

        MListBox list;
        model.list = &list;
        list.setModel (&model);
        list.setRowSelectedOnMouseDown (true);
        list.setSize (300, 200);
        OnDesktop desk (list);
        EventDriver driver (list);

        struct Case { int height; float x, y; bool onStar; };
        // The clicks go to the list, but row 0 starts at its top, so the coordinates are also
        // those inside the row. The point 15, 15 at height 12 is left out, because in a list it
        // falls on the second row.
        const Case cases[] { { 40, 4.0f, 10.0f, false }, { 40, 5.0f, 5.0f, true }, { 40, 34.0f, 34.0f, true },
                             { 40, 35.0f, 10.0f, false }, { 12, 2.0f, 2.0f, true }, { 12, 16.0f, 4.0f, false } };

        for (const auto& c : cases)
        {
            list.setRowHeight (c.height);
            list.updateContent();
            // Each case starts without the selection left by the one before, so a click on the
            // same row counts as a new one.
            list.deselectAllRows();
            const auto file = model.getFileForRow (0);
            // The star flips from case to case, so a hit is recognised by a change and not by a
            // fixed state.
            const bool wasStarred = model.isFavourite (file);
            clicked.clear();

            driver.click (list, { c.x, c.y });

            EXPECT_EQ (model.isFavourite (file) != wasStarred, c.onStar) << c.height << " " << c.x << ", " << c.y;
            EXPECT_EQ (clicked.size(), c.onStar ? 0 : 1) << c.height << " " << c.x << ", " << c.y;
        }

        // Unhooks the model while both objects still exist, before the locals are destroyed.
        list.setModel (nullptr);
    }

    TEST_F (MListBoxModelTest, NamesSortByStemIgnoringCase)
    {
        // These files are never created: sorting works on the names alone. By character code the
        // order would be B2, C, a, b.
        const juce::Array<juce::File> files { root().getChildFile ("b.VMBPreset"), root().getChildFile ("C.VMBPreset"),
                                              root().getChildFile ("a.VMBPreset"), root().getChildFile ("B2.VMBPreset") };
        juce::StringArray names;
        for (const auto& f : MListBoxModel::sortByName (files))
            names.add (f.getFileName());
        EXPECT_EQ (names, lines ({ "a.VMBPreset", "b.VMBPreset", "B2.VMBPreset", "C.VMBPreset" }));
    }
}
