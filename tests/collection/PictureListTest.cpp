/*
 * Checks how a PictureList keeps its order: entries sort by capture time, and equal times keep the
 * order in which they were loaded. CompleteLoad merges a pending batch into the collection, either
 * in one call or as a plan from PrepareCompletion applied later with applyMerge.
 * sortLastBySourcePath orders only the newest entries by path. Entries keep their addresses
 * through merges, appends and sorts. Entries can be removed by path, and PendingBatch accepts only
 * paths that neither list holds yet. ListOf and NamesOf turn short texts into lists and lists back
 * into texts.
 */
#include "collection/PictureList.h"

#include "collection/PendingBatch.h"
#include "collection/PictureLoading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Builds a list from "name:time name:time ..." (time 0 when left out).
PictureList ListOf(const std::string& description) {
    PictureList list;
    std::istringstream words(description);
    std::string word;
    while (words >> word) {
        // A word without a colon gives npos, so the whole word becomes the name and its time is 0.
        // "m:-1" gives name m and time -1, since stoll reads the sign.
        const auto colon = word.find(':');
        const std::string name = word.substr(0, colon);
        const CaptureTime time =
            colon == std::string::npos ? 0 : std::stoll(word.substr(colon + 1));
        // The name is widened byte by byte, so only ASCII descriptions stand for the names they
        // show.
        list.append(PictureEntry{std::u16string(name.begin(), name.end()), time, {}});
    }
    return list;
}

// The source paths of a list in order, each followed by "|".
std::u16string NamesOf(const PictureList& list) {
    std::u16string names;
    for (const PictureEntry& entry : list) {
        names += entry.sourcePath + u"|";
    }
    return names;
}

TEST(CompleteLoad, OrdersByTimeAndKeepsTiesInLoadOrder) {
    struct Case {
        const char* what;
        const char* loaded;
        const char* batch;
        std::u16string result;
    };
    // Worked case: x:7 is loaded and the batch "c:9 a:7 b:9 d:7" is sorted stably to a d c b. x
    // stays ahead of a and d at time 7, because loaded entries precede new ones, which gives
    // x|a|d|c|b.
    const Case cases[] = {
        {"loaded before new on equal times", "a:10 b:20", "c:10 d:20", u"a|c|b|d|"},
        {"batch order kept among equal times", "", "c:5 a:5 b:5", u"c|a|b|"},
        {"batch sorted stably before the merge", "x:7", "c:9 a:7 b:9 d:7", u"x|a|d|c|b|"},
        {"time 0 before dated pictures", "a:100", "n:0 m:-1 o:0", u"m|n|o|a|"},
        {"loaded list is sorted again", "b:20 a:10 c:10", "d:10", u"a|c|d|b|"},
        {"new pictures before and after", "a:10 b:20", "z:30 y:5", u"y|a|b|z|"},
        {"empty batch", "b:2 a:1", "", u"a|b|"},
        {"empty collection", "", "", u""},
    };
    for (const Case& c : cases) {
        PictureList pictureList = ListOf(c.loaded);
        PictureList pendingList = ListOf(c.batch);
        // CompleteLoad leaves the pending list empty; the next line checks this for every case,
        // the empty ones included.
        CompleteLoad(pictureList, pendingList);
        EXPECT_EQ(NamesOf(pictureList), c.result) << c.what;
        EXPECT_TRUE(pendingList.empty()) << c.what;

        // In two steps, as the window's loader plans it while the window
        // still reads the collection: the collection stays as it is until
        // the plan is applied.
        PictureList collection = ListOf(c.loaded);
        PictureList batch = ListOf(c.batch);
        // The plan is worked out while the collection is only read, and the next line checks that
        // nothing in the collection has moved yet.
        const PictureList::MergePlan plan = PrepareCompletion(collection, batch);
        EXPECT_EQ(NamesOf(collection), NamesOf(ListOf(c.loaded))) << c.what;
        // Applying the plan moves the batch entries into the collection and gives the same order
        // as the one-step CompleteLoad.
        collection.applyMerge(batch, plan);
        EXPECT_EQ(NamesOf(collection), c.result) << c.what;
        EXPECT_TRUE(batch.empty()) << c.what;
    }
}

TEST(CompleteLoad, TiesKeepTheirLoadOrderThroughLaterLoadsAndSorts) {
    PictureList pictureList = ListOf("a:5 z:9");
    PictureList pendingList = ListOf("d:5 c:5");
    CompleteLoad(pictureList, pendingList);
    EXPECT_EQ(NamesOf(pictureList), u"a|d|c|z|");

    // The batch list numbers its entries anew; merged, they still come last.
    pendingList.append(PictureEntry{u"b", 5, {}});
    pictureList.begin()->captureTime = 9; // a: ties with z, loaded before it
    // The collection is sorted again before the merge: d:5, c:5, then a:9 ahead of z:9 because a
    // was loaded first. b:5 ties with d and c, but as the newest entry it follows them.
    CompleteLoad(pictureList, pendingList);
    EXPECT_EQ(NamesOf(pictureList), u"d|c|b|a|z|");
    pictureList.begin()->captureTime = 9; // d, standing first
    // Now d ties with a and z at 9; c and b stay at 5 in front, and d sorts last among the 9s.
    pictureList.sort();
    EXPECT_EQ(NamesOf(pictureList), u"c|b|a|z|d|"); // d was loaded after z
}

TEST(PictureList, SortingByPathDealsTheLoadOrdersOutAgain) {
    PictureList list = ListOf("x:5 c:5 a:5 b:5");
    // Only the last three entries, c a b, are put in path order; x stays in front.
    list.sortLastBySourcePath(3);
    EXPECT_EQ(NamesOf(list), u"x|a|b|c|");
    // All four times are equal, so sort keeps the order by load rank. a b c stay as they are, so
    // the path sort gave those three new ranks in path order.
    list.sort();
    EXPECT_EQ(NamesOf(list), u"x|a|b|c|");
}

TEST(PictureList, EntriesNeverMoveInMemory) {
    PictureList pictureList = ListOf("a:30 b:10");
    PictureList pendingList = ListOf("c:20 d:5");
    std::vector<const PictureEntry*> addresses;
    for (const PictureList* list : {&pictureList, &pendingList}) {
        for (const PictureEntry& entry : *list) {
            addresses.push_back(&entry);
        }
    }
    CompleteLoad(pictureList, pendingList);
    for (int i = 0; i < 1000; ++i) {
        pictureList.append(
            PictureEntry{u"more" + std::u16string(1, char16_t(u'0' + i % 10)), 2000 - i, {}});
    }
    pictureList.sort();
    EXPECT_EQ(addresses[0]->sourcePath, u"a");
    EXPECT_EQ(addresses[1]->sourcePath, u"b");
    EXPECT_EQ(addresses[2]->sourcePath, u"c");
    EXPECT_EQ(addresses[3]->sourcePath, u"d");
    // d has the earliest time, 5, while the 1000 added entries run from 2000 down to 1001. So d
    // sorts first, at the same address it had in the pending list: the merge moved no entry in
    // memory.
    EXPECT_EQ(&pictureList.begin()->sourcePath, &addresses[3]->sourcePath);
}

TEST(PictureList, SortingTheLastEntriesByPathLeavesTheOthersAndEveryAddressAlone) {
    // Paths that share their start and the four code units after it, a
    // character beyond U+FFFF (its surrogates sort below U+E000 to U+FFFF),
    // a path that is the start of another, and a count beyond the list.
    struct Case {
        std::u16string paths;
        std::size_t count;
        std::u16string expected;
    };
    // Case 2: "." sorts below "0", so IMG_100.jpg comes first, and ".jpe" is a prefix of ".jpeg",
    // so it sorts before it. Case 3: the high surrogate 0xD83D is a lower code unit than 0xFF21,
    // and a count of 10 on 3 entries sorts them all. Case 4 sorts only "d c"; a count of 0 changes
    // nothing.
    const Case cases[] = {
        {u"z y /f/IMG_10002.jpg /f/IMG_10000.jpg /f/IMG_10001.jpg", 3,
         u"z|y|/f/IMG_10000.jpg|/f/IMG_10001.jpg|/f/IMG_10002.jpg|"},
        {u"/f/IMG_1000.jpeg /f/IMG_1000.jpe /f/IMG_1000.jpg /f/IMG_100.jpg", 4,
         u"/f/IMG_100.jpg|/f/IMG_1000.jpe|/f/IMG_1000.jpeg|/f/IMG_1000.jpg|"},
        {u"/f/\xFF21.jpg /f/\xD83D\xDE00.jpg /f/b.jpg", 10,
         u"/f/b.jpg|/f/\xD83D\xDE00.jpg|/f/\xFF21.jpg|"},
        {u"b a d c", 2, u"b|a|c|d|"},
        {u"b a", 0, u"b|a|"},
    };
    for (const Case& c : cases) {
        PictureList list;
        std::vector<const PictureEntry*> addresses;
        for (std::size_t start = 0; start < c.paths.size();) {
            // For the last word, find returns npos; min clamps it to the length, so the substring
            // runs to the end.
            const std::size_t end = std::min(c.paths.find(u' ', start), c.paths.size());
            // append returns a reference to the entry as stored in the list, and its address is
            // recorded to check after the sort.
            addresses.push_back(
                &list.append(PictureEntry{c.paths.substr(start, end - start), 0, {}}));
            // This steps past the space; after the last word, start goes past the size and the
            // loop ends.
            start = end + 1;
        }
        list.sortLastBySourcePath(c.count);
        EXPECT_EQ(NamesOf(list), c.expected);
        for (const PictureEntry* entry : addresses) {
            EXPECT_TRUE(std::any_of(list.begin(), list.end(),
                                    [entry](const PictureEntry& e) { return &e == entry; }));
        }
    }
}

TEST(PictureList, RemoveTakesEveryEntryWithTheSamePath) {
    PictureList list = ListOf("a:1 b:2 a:3 c:4 A:5");
    // Only the path is matched: the time and the third field of the key differ, yet both "a"
    // entries go and "A" stays. The count of removed entries is returned.
    EXPECT_EQ(list.remove(PictureEntry{u"a", 99, u"elsewhere"}), 2u);
    EXPECT_EQ(NamesOf(list), u"b|c|A|");
    // The key may be an entry of the list itself.
    EXPECT_EQ(list.remove(*list.begin()), 1u);
    EXPECT_EQ(NamesOf(list), u"c|A|");
    // A path that is not in the list removes nothing and returns 0.
    EXPECT_EQ(list.remove(PictureEntry{u"zz", 0, {}}), 0u);
    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(PictureList, RemoveManyTakesEveryEntryWhosePathIsGiven) {
    PictureList list = ListOf("a:1 b:2 a:3 c:4 A:5 d:6");
    // "a" is in the list twice and "c" once, so 3 entries go; "zz" adds nothing to the count.
    EXPECT_EQ(list.remove(std::unordered_set<std::u16string>{u"a", u"c", u"zz"}), 3u);
    EXPECT_EQ(NamesOf(list), u"b|A|d|");
    // An empty set removes nothing and leaves the order as it was.
    EXPECT_EQ(list.remove(std::unordered_set<std::u16string>{}), 0u);
    EXPECT_EQ(NamesOf(list), u"b|A|d|");
}

TEST(PendingBatch, AddsOnlyPathsNeitherListHolds) {
    struct Case {
        const char* what;
        const char* loaded;
        const char* pending;
        std::vector<std::u16string> chosen;
        std::u16string pendingAfter;
    };
    // A path that is accepted is appended to the pending list at once. In the first case this is
    // why the second "a" of the same batch is refused. Paths are compared as exact code units,
    // with no case folding and no Unicode normalisation.
    const Case cases[] = {
        {"same path twice in a batch", "", "", {u"a", u"b", u"a"}, u"a|b|"},
        {"already loaded", "a b", "", {u"b", u"c"}, u"c|"},
        {"already pending", "", "a", {u"a", u"c"}, u"a|c|"},
        {"letter case makes a different picture", "a", "", {u"A", u"a"}, u"A|"},
        {"exact code units, no normalisation",
         "a",
         "",
         {u"a\u0301", u"\u00e1", u"a ", u"\u00e1"},
         u"a\u0301|\u00e1|a |"},
    };
    for (const Case& c : cases) {
        const PictureList pictureList = ListOf(c.loaded);
        PictureList pendingList = ListOf(c.pending);
        const std::size_t pendingBefore = pendingList.size();
        PendingBatch batch(pictureList, pendingList);
        for (const std::u16string& path : c.chosen) {
            // Whether the path is known is worked out before add runs; add must return true
            // exactly when it was unknown.
            const bool known = pictureList.contains(PictureEntry{path, 0, {}}) ||
                               pendingList.contains(PictureEntry{path, 0, {}});
            EXPECT_EQ(batch.add(path), !known) << c.what;
        }
        // addedCount must equal how much the pending list grew, which excludes the entries it held
        // before.
        EXPECT_EQ(batch.addedCount(), pendingList.size() - pendingBefore) << c.what;
        EXPECT_EQ(NamesOf(pendingList), c.pendingAfter) << c.what;
    }
}

TEST(PendingBatch, KeepsEveryPathKnownWhileTheBatchOutgrowsTheLists) {
    PictureList pictureList = ListOf("p0 p7 p42");
    PictureList pendingList;
    PendingBatch batch(pictureList, pendingList);
    std::size_t accepted = 0;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5000; ++i) {
            const std::string name = "p" + std::to_string(i);
            accepted += batch.add(std::u16string(name.begin(), name.end())) ? 1 : 0;
        }
    }
    // Of p0 to p4999, the three loaded names are refused, and the second round adds nothing, so
    // 5000 - 3 = 4997 paths are accepted.
    EXPECT_EQ(accepted, 4997u);
    EXPECT_EQ(pendingList.size(), 4997u);
    EXPECT_EQ(batch.addedCount(), 4997u);
    // p0 is already loaded, so the first pending entry is p1.
    EXPECT_EQ(pendingList.begin()->sourcePath, u"p1");
}

} // namespace
} // namespace velmora
