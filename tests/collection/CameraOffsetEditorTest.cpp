// The camera offset editor: what each camera shows, the checks and the
// application of the offsets, suggestions, the reference and splits.

#include "collection/CameraOffsetEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr CaptureTime Noon = 1686391200; // 2023-06-10 10:00:00 UTC

PictureEntry Picture(std::u16string path, std::u16string camera, CaptureTime recorded) {
    PictureEntry entry;
    entry.sourcePath = std::move(path);
    CaptureRecord record;
    record.time = recorded;
    record.camera = std::move(camera);
    FillCaptureRecord(entry, record);
    return entry;
}

std::vector<std::u16string> Order(const PictureList& list) {
    std::vector<std::u16string> paths;
    for (const PictureEntry& entry : list) {
        paths.push_back(entry.sourcePath);
    }
    return paths;
}

// Camera A (three pictures, the reference), B (two, an hour fast), C (one).
PictureList Event() {
    PictureList list;
    list.append(Picture(u"/card1/a1", u"A", Noon));
    list.append(Picture(u"/card1/a2", u"A", Noon + 600));
    list.append(Picture(u"/card1/a3", u"A", Noon + 1200));
    list.append(Picture(u"/card2/b1", u"B", Noon + 3600 + 300));
    list.append(Picture(u"/card3/b2", u"B", Noon + 3600 + 900));
    list.append(Picture(u"/card4/c1", u"C", Noon + 60));
    // Sorting by recorded time gives a1 (Noon), c1 (+60), a2 (+600), a3 (+1200), b1 (+3900), b2
    // (+4500), so B's pictures trail the others by about an hour.
    list.sort();
    return list;
}

TEST(CameraOffsetEditor, ShowsOffsetsInForceRememberedOnesAndWhatWasTyped) {
    const PictureList event = Event();
    // The second argument holds the offsets in force and the third the remembered ones. C appears
    // in both, which lets the test show which of the two wins.
    CameraOffsetEditor editor(event, {{u"C", 30}}, {{u"B", -3600}, {u"C", 99}});
    ASSERT_EQ(editor.groups().size(), 3u);
    EXPECT_EQ(editor.groups()[0].camera, u"A");
    EXPECT_EQ(editor.reference(), u"A");

    // The reference camera with no offset shows the zero text, with its plus sign and two-digit
    // fields.
    EXPECT_EQ(editor.offsetText(u"A"), u"+00:00:00");
    EXPECT_EQ(editor.offsetText(u"B"), u"-01:00:00"); // remembered, offered
    EXPECT_TRUE(editor.offersRemembered(u"B"));
    EXPECT_EQ(editor.offsetText(u"C"), u"+00:00:30"); // in force beats remembered
    EXPECT_FALSE(editor.offersRemembered(u"C"));

    // Typing over a remembered offset replaces it, so B no longer counts as offering the
    // remembered value.
    editor.setOffsetText(u"B", u"-00:59:00");
    EXPECT_EQ(editor.offsetText(u"B"), u"-00:59:00");
    EXPECT_FALSE(editor.offersRemembered(u"B"));
    EXPECT_EQ(Order(editor.pictures()), Order(event)); // nothing applied yet
}

TEST(CameraOffsetEditor, ChecksEveryTextAndNamesTheFirstThatIsNoOffset) {
    struct Case {
        std::u16string text;
        bool offset;
    };
    // A text is accepted only with a leading sign and minutes below 60. Spaces around it are
    // allowed, and the hours field may exceed two digits. Unsigned, short, empty and word texts
    // are refused.
    const Case cases[] = {{u"-01:00:00", true},  {u"  +00:00:05 ", true}, {u"+123:00:00", true},
                          {u"01:00:00", false},  {u"-1:00", false},       {u"", false},
                          {u"-01:60:00", false}, {u"later", false}};
    for (const Case& c : cases) {
        // Each case gets a fresh editor, so a bad text from an earlier case cannot make check()
        // report C.
        CameraOffsetEditor editor(Event(), {}, {});
        editor.setOffsetText(u"C", c.text);
        EXPECT_EQ(editor.check(), c.offset ? std::nullopt : std::optional<std::u16string>(u"C"))
            << std::string(c.text.begin(), c.text.end());
    }
    CameraOffsetEditor editor(Event(), {}, {});
    editor.setOffsetText(u"C", u"x");
    editor.setOffsetText(u"B", u"y");
    // B comes before C among the groups because it has two pictures to C's one.
    EXPECT_EQ(editor.check(), u"B"); // in the order of the groups
}

TEST(CameraOffsetEditor, ApplyShiftsReordersAndTellsWhichCamerasChanged) {
    CameraOffsetEditor editor(Event(), {{u"C", 30}}, {{u"B", -3600}});
    // C's text is typed to match the offset already in force, so C should not appear among the
    // changes.
    editor.setOffsetText(u"C", u"+00:00:30"); // as in force: no change
    const CameraOffsetEditor::Applied applied = editor.apply();

    // B's pictures shift by -3600 to +300 and +900, and C's picture moves to +90. That interleaves
    // the cards as a1 (0), c1 (90), b1 (300), a2 (600), b2 (900), a3 (1200).
    EXPECT_EQ(Order(applied.pictures),
              (std::vector<std::u16string>{u"/card1/a1", u"/card4/c1", u"/card2/b1", u"/card1/a2",
                                           u"/card3/b2", u"/card1/a3"}));
    EXPECT_EQ(applied.offsets, (CameraOffsets{{u"A", 0}, {u"B", -3600}, {u"C", 30}}));
    ASSERT_EQ(applied.changes.size(), 1u);
    EXPECT_EQ(applied.changes[0].group.camera, u"B");
    EXPECT_EQ(applied.changes[0].group.offset, -3600);
    EXPECT_EQ(applied.changes[0].group.pictures, 2u);
    // B had no offset in force, so its previous value reads as zero.
    EXPECT_EQ(applied.changes[0].previous, 0);
}

TEST(CameraOffsetEditor, SuggestionsAreTakenOneOrAllAndDroppedWithANewReference) {
    CameraOffsetEditor editor(Event(), {}, {});
    // With no suggestions set yet, using every suggestion takes nothing and returns false.
    EXPECT_FALSE(editor.useEverySuggestion());
    CameraSuggestion forB;
    forB.camera = u"B";
    forB.source = SuggestionSource::Activity;
    // -3602 seconds formats as -01:00:02, the text B shows once the suggestion is taken.
    forB.offset = -3602;
    CameraSuggestion forC;
    forC.camera = u"C";
    forC.source = SuggestionSource::None;
    editor.setSuggestions({forB, forC});

    EXPECT_NE(editor.suggestion(u"C"), nullptr);
    // A suggestion whose source is None exists but is not usable, so taking it fails and C keeps
    // its zero text.
    EXPECT_EQ(editor.usableSuggestion(u"C"), nullptr);
    EXPECT_FALSE(editor.useSuggestion(u"C"));
    EXPECT_TRUE(editor.useEverySuggestion());
    EXPECT_EQ(editor.offsetText(u"B"), u"-01:00:02");
    EXPECT_EQ(editor.offsetText(u"C"), u"+00:00:00");

    EXPECT_FALSE(editor.markReference(u"nobody"));
    EXPECT_TRUE(editor.hasSuggestions());
    EXPECT_TRUE(editor.markReference(u"B"));
    EXPECT_EQ(editor.reference(), u"B");
    // Marking a new reference drops the pending suggestions but leaves the offsets already taken
    // from them.
    EXPECT_FALSE(editor.hasSuggestions());            // made against the old reference
    EXPECT_EQ(editor.offsetText(u"B"), u"-01:00:02"); // what was taken stays
}

TEST(CameraOffsetEditor, SplittingACameraByFolderHandsEachPartItsOffset) {
    CameraOffsetEditor editor(Event(), {{u"B", -60}}, {});
    editor.setOffsetText(u"B", u"-00:02:00");
    EXPECT_TRUE(editor.markReference(u"B"));
    // All of A's pictures sit under /card1, so splitting A by folder does nothing.
    EXPECT_FALSE(editor.splitByFolder(u"A")); // one folder: nothing to split
    ASSERT_TRUE(editor.splitByFolder(u"B"));

    ASSERT_EQ(editor.groups().size(), 4u);
    // B's two pictures lie in card2 and card3. Each part is named after the camera, with its
    // folder in brackets.
    for (const std::u16string part : {u"B [card2]", u"B [card3]"}) {
        EXPECT_EQ(editor.offsetText(part), u"-00:02:00");
        // Each part inherits both B's typed text and its -60 in force, while the unsplit name B
        // disappears from the applied offsets.
        EXPECT_EQ(editor.appliedOffsets().at(part), -60);
    }
    EXPECT_EQ(editor.appliedOffsets().count(u"B"), 0u);
    // With B split away, the reference falls back to A, the first group.
    EXPECT_EQ(editor.reference(), u"A"); // the split reference's place goes back to the pick
}

} // namespace
} // namespace velmora
