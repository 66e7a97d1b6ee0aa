// Reading text boxes aloud and narration on the virtual clock: the words light, and the talker's
// pictures change, at the moments of the sounds' timing lists, tick by tick; a click, a key, a
// close or a focus change ends them as the players say; highlights are always cleared.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/ext/narration.h"
#include "engine/ext/read_aloud.h"
#include "engine/ext/text.h"
#include "engine/graphics/lum_anim.h"
#include "engine/sound/sound_api.h"
#include "platform/backend/png_writer.h"
#include "platform/backend/screen.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "tests/engine/text_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/lit_word.h"
#include "tools/archive/narration_items.h"
#include "tools/archive/sound_items.h"

namespace {

using lumen::test::LitWord;
using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::test::TextScene;
using lumen::tools::ArchiveWriter;
using lumen::tools::CueEntry;

// Sample rate used to size the raw tones; a 1200 ms tone has 11025 * 1200 / 1000 = 13230 samples.
// The tests count 60 ticks a second, so 1200 ms is 72 ticks.
constexpr int kRate = 11025;

// A raw sound of ms milliseconds.
std::vector<uint8_t> Tone(int ms) {
    // The product is taken in size_t before dividing, so the count is truncated only once: 300 ms
    // gives 3307500 / 1000 = 3307 samples.
    std::vector<uint8_t> samples(size_t(kRate) * size_t(ms) / 1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i % 2 ? 160 : 96);
    // value() throws if the item could not be built, so a failed build fails the test instead of
    // adding an empty sound.
    return lumen::tools::MakeSoundItem(samples, lumen::tools::SoundForm::Raw).value();
}

// Each entry's first field is a moment in milliseconds from the sound's start. The narration tests
// put a picture number in the third field, as in {16, 0, 21}; the second field is always 0 here.
std::vector<uint8_t> Cues(const std::vector<CueEntry>& entries) {
    return *lumen::tools::MakeCueListItem(entries);
}

// The scene's tick callback calls whatever the test puts here.
std::function<void()> g_onTick;

// Scene 2 with the sounds and timing lists given, talker pictures 20 to 24 (8 x 8), and the scene
// tick callback wired to g_onTick.
class Spoken : public TextScene {
public:
    // The archive is built by Scene before TextScene is constructed, so the pictures and the
    // test's items are in place when the scene opens.
    explicit Spoken(const std::function<void(ArchiveWriter&)>& items)
        : TextScene(lumen::test::WriteTestFontFile, Scene(items)) {
        // The callback captures nothing and reads g_onTick on every tick, so a test can set or
        // replace g_onTick after the scene exists and still have it called.
        lumen::test::g_archiveTestScene.onTick = [] {
            if (g_onTick) g_onTick();
        };
    }
    // Clearing g_onTick keeps a lambda that captured a finished test's locals from being called by
    // a later scene.
    ~Spoken() { g_onTick = nullptr; }

    // The sound lines of the trace: "sound <id> <channel>".
    std::vector<std::string> Sounds() {
        std::vector<std::string> lines;
        // Only events starting with "sound " are kept, and the text after the last space (the
        // channel) is cut off, so "sound 2010 3" becomes "sound 2010".
        for (const std::string& e : t.Windowing().TraceEvents())
            if (e.rfind("sound ", 0) == 0) lines.push_back(e.substr(0, e.rfind(' ')));
        return lines;
    }

private:
    static ArchiveWriter Scene(const std::function<void(ArchiveWriter&)>& items) {
        ArchiveWriter writer;
        // Items 2020 to 2024 are the talker pictures 20 to 24. Each 8 x 8 picture is filled with
        // the colour id - 1900, so picture 2022 is all 122.
        for (uint16_t id = 2020; id <= 2024; ++id)
            writer.Add("SPR", id,
                       SpriteItem(Picture(8, 8, [id](int, int) { return uint8_t(id - 1900); })));
        // The test's items are added after the pictures. Their sound numbers are offset by 2000,
        // so entry 10 in a sound list plays item 2010.
        items(writer);
        return writer;
    }
};

// The box's area of the screen, as an indexed picture.
lumen::backend::PngImage BoxOnScreen(const CText* box) {
    // The box's rectangle is copied out of the screen's index buffer. Pitch is used as the row
    // stride, and the palette is copied so the golden comparison sees real colours.
    const auto& screen = lumen::backend::TheScreen();
    const RECT r = box->Rect();
    lumen::backend::PngImage image;
    image.width = r.right - r.left;
    image.height = r.bottom - r.top;
    image.indexed = true;
    image.palette.assign(screen.Palette().begin(), screen.Palette().end());
    // One index is pushed per pixel, row by row, so pixels.size() equals width * height.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            image.pixels.push_back(
                screen.Indices()[size_t(y) * size_t(screen.Pitch()) + size_t(x)]);
    return image;
}

// The sentence is 1200 ms with cues at 300, 600 and 900 ms, so four words get four windows.
TEST(ReadAloud, WordsLightAtTheCueMomentsTickByTickWhileTheSentencePlays) {
    Spoken s([](ArchiveWriter& w) {
        w.Add("SND", 2010, Tone(1200));
        w.Add("CUE", 2010, Cues({{300, 0, 0}, {600, 0, 0}, {900, 0, 0}}));
    });
    CText* box = s.Box("one two three four", 20, 20, 420, 60);
    const LitWord lit(box);
    struct Seen {
        int tick, word;
        bool playing;
    };
    std::vector<Seen> seen;
    int16_t channel = 0;
    uint32_t start = 0;
    lumen::backend::PngImage second, third;
    // Ticks before start is set are ignored, and tick numbers are counted from the call's start.
    g_onTick = [&] {
        if (!start) return;
        const int tick = int(GetTicks() - start);
        // channel >= 1 is checked first because ReadTextAloud writes the channel through the
        // pointer only once the sound starts.
        seen.push_back(Seen{tick, lit(), channel >= 1 && IsSoundPlaying(channel)});
        // Tick 24 falls in the second word's window (18 to 35) and tick 42 in the third's (36 to
        // 53), so the two images show those words lit.
        if (tick == 24) second = BoxOnScreen(box);
        if (tick == 42) third = BoxOnScreen(box);
    };
    // The sentence starts at the tick the call begins (nothing else plays).
    start = GetTicks();
    // The sound list is zero-terminated; 10 names item 2010.
    const int16_t sounds[] = {10, 0};
    EXPECT_EQ(ReadTextAloud(box, &channel, sounds), 1);
    EXPECT_GE(channel, 1);
    EXPECT_EQ(s.Sounds(), std::vector<std::string>{"sound 2010"});
    EXPECT_EQ(lit(), 0);  // cleared at the end

    // 300, 600 and 900 ms are ticks 18, 36 and 54; the sentence lasts 72 ticks.
    ASSERT_GE(seen.size(), 70u);
    int last = -1;
    for (const Seen& at : seen) {
        EXPECT_GT(at.tick, last);  // one record a tick
        last = at.tick;
        // The expected word comes from the cue boundaries: tick 17 expects word 1, tick 18 word 2,
        // tick 53 word 3 and tick 54 word 4.
        const int word = at.tick < 18 ? 1 : at.tick < 36 ? 2 : at.tick < 54 ? 3 : 4;
        EXPECT_EQ(at.word, word) << "at tick " << at.tick;
        // The last ticks of the 72 are not checked, so the sound may stop there.
        if (at.tick < 70) {
            EXPECT_TRUE(at.playing) << "at tick " << at.tick;
        }
    }
    // Twenty ticks of slack past the sound's 72.
    EXPECT_LE(last, 72 + 20);  // it ended soon after the sound
    EXPECT_TRUE(lumen::test::MatchesGolden(second, "read_aloud_second_word"));
    EXPECT_TRUE(lumen::test::MatchesGolden(third, "read_aloud_third_word"));
}

// The message is posted before the call, so it is waiting when the reading takes its first step.
TEST(ReadAloud, APendingClickOrKeyStopsItAtItsFirstStepAndStaysQueued) {
    for (UINT message : {UINT(WM_LBUTTONDOWN), UINT(WM_KEYDOWN)}) {
        Spoken s([](ArchiveWriter& w) {
            w.Add("SND", 2010, Tone(1200));
            w.Add("CUE", 2010, Cues({{0, 0, 0}, {16, 0, 0}, {30, 0, 0}}));
        });
        CText* box = s.Box("one two three four", 20, 20, 420, 60);
        const LitWord lit(box);
        // The loop runs once for a mouse click and once for a key press.
        PostMessage(s.window, message, 0, 0);
        const uint32_t before = GetTicks();
        const int16_t sounds[] = {10, 0};
        EXPECT_EQ(ReadTextAloud(box, nullptr, sounds), 1);
        // At most one tick passes, so the reading stopped before the 16 ms cue.
        EXPECT_LE(GetTicks() - before, 1u) << message;
        // With nullptr for the channel, -1 is passed to ask about sound playing on any channel.
        EXPECT_FALSE(IsSoundPlaying(-1)) << message;
        EXPECT_EQ(lit(), 0) << message;
        MSG msg;
        // PM_NOREMOVE only peeks, so this proves the reading left the message queued.
        EXPECT_TRUE(PeekMessage(&msg, nullptr, message, message, PM_NOREMOVE)) << message;
    }
}

// With no CUE item for 2010, the first word stays lit. The 300 ms tone lasts 18 ticks, and at
// least 15 of them are sampled.
TEST(ReadAloud, ASoundWithoutATimingListKeepsTheFirstWordLitThroughout) {
    Spoken s([](ArchiveWriter& w) { w.Add("SND", 2010, Tone(300)); });
    CText* box = s.Box("one two", 20, 20, 420, 60);
    const LitWord lit(box);
    std::vector<int> words;
    g_onTick = [&] { words.push_back(lit()); };
    const int16_t sounds[] = {10, 0};
    EXPECT_EQ(ReadTextAloud(box, nullptr, sounds), 1);
    ASSERT_GE(words.size(), 15u);
    for (int word : words)
        EXPECT_EQ(word, 1);
    EXPECT_EQ(lit(), 0);
}

// Word n of the range plays entry n - 1 of the list, so the range 2..2 plays entry 12, which is
// item 2012.
TEST(ReadWordsAloud, EachWordOfTheRangeIsLitWhileItsOwnSoundPlaysAndBadRangesAreRefused) {
    struct Case {
        int16_t first, last;
        std::vector<int16_t> sounds;
        int16_t result;
        std::vector<std::string> played;
    };
    // Each case gives the word range, the sound list, the expected result and the sound lines
    // expected in the trace.
    const Case cases[] = {
        {2, 2, {11, 12, 13, 0}, 0, {"sound 2012"}},
        {1, 3, {11, 12, 13, 0}, 0, {"sound 2011", "sound 2012", "sound 2013"}},
        // Outside 1..3 words, backwards past word 1, or past the end of the list.
        {2, 4, {11, 12, 13, 14, 0}, 1, {}},
        {0, 1, {11, 12, 13, 0}, 1, {}},
        {1, 3, {11, 12, 0}, 1, {}},
    };
    for (const Case& c : cases) {
        Spoken s([](ArchiveWriter& w) {
            for (uint16_t id = 2011; id <= 2014; ++id)
                w.Add("SND", id, Tone(200));
        });
        CText* box = s.Box("one two three", 20, 20, 420, 60);
        const LitWord lit(box);
        // Which word is lit while which sound plays, sampled every tick.
        std::vector<std::string> heard;
        // A sample is recorded only while a sound plays, pairing the latest sound line with the
        // lit word.
        g_onTick = [&] {
            const std::vector<std::string> sounds = s.Sounds();
            if (!sounds.empty() && IsSoundPlaying(-1))
                heard.push_back(sounds.back() + " with word " + std::to_string(lit()));
        };
        EXPECT_EQ(ReadWordsAloud(box, c.first, c.last, nullptr, c.sounds.data()), c.result)
            << c.first << ".." << c.last;
        EXPECT_EQ(s.Sounds(), c.played) << c.first << ".." << c.last;
        // A refused range plays nothing, so nothing is heard.
        EXPECT_EQ(heard.empty(), c.played.empty()) << c.first << ".." << c.last;
        for (const std::string& h : heard) {
            // The four characters after "sound " are the item id. Word id - 2010 must be lit while
            // it plays, so item 2012 must go with word 2.
            const int id = std::stoi(h.substr(6, 4));
            EXPECT_EQ(h, "sound " + std::to_string(id) + " with word " + std::to_string(id - 2010));
        }
        EXPECT_EQ(lit(), 0);
    }
}

// Each word's tone is 500 ms, or 30 ticks. The click at tick 40 lands during the second word, so
// 2013 never starts.
TEST(ReadWordsAloud, AClickDuringAWordStopsTheReadingAndStaysQueued) {
    Spoken s([](ArchiveWriter& w) {
        for (uint16_t id = 2011; id <= 2013; ++id)
            w.Add("SND", id, Tone(500));
    });
    CText* box = s.Box("one two three", 20, 20, 420, 60);
    const LitWord lit(box);
    int ticks = 0;
    g_onTick = [&] {
        if (++ticks == 40) PostMessage(s.window, WM_LBUTTONDOWN, 0, 0);
    };
    const int16_t sounds[] = {11, 12, 13, 0};
    EXPECT_EQ(ReadWordsAloud(box, 1, 3, nullptr, sounds), 1);
    EXPECT_EQ(s.Sounds(), (std::vector<std::string>{"sound 2011", "sound 2012"}));
    EXPECT_FALSE(IsSoundPlaying(-1));
    EXPECT_EQ(lit(), 0);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
}

// The talker's picture (its item number) at every tick of a narration, from the narration's start.
class TalkerWatch {
public:
    // The lambda captures this, so the watch records only while it lives; Spoken's destructor
    // clears g_onTick afterwards.
    TalkerWatch(CLumAnim* talker, uint32_t start) {
        g_onTick = [this, talker, start] {
            m_seen.push_back({int(GetTicks() - start), GetAnimImage(talker)});
        };
    }
    // The first tick at which the talker showed the picture; -1 when it never did.
    int FirstTickOf(int picture) const {
        // m_seen is in tick order, so the first match is the earliest.
        for (const auto& [tick, shown] : m_seen)
            if (shown == picture) return tick;
        return -1;
    }

private:
    std::vector<std::pair<int, int>> m_seen;
};

// Each cue entry's third field is the picture to show. From the click tests, the second argument
// of PlayNarration lets a click end the narration, and the third says whether the click is taken
// from the queue.
TEST(Narration, TheTalkerFollowsEachSoundsCuesAndRestsOnTheLastEntry) {
    Spoken s([](ArchiveWriter& w) {
        w.Add("SND", 2030, Tone(1200));
        w.Add("CUE", 2030, Cues({{16, 0, 21}, {1000, 0, 22}, {1100, 0, 20}}));
        w.Add("SND", 2031, Tone(500));
        w.Add("CUE", 2031, Cues({{100, 0, 23}, {200, 0, 24}}));
    });
    CLumAnim* talker = AddAnimAt(100, 100, 20);
    const TalkerWatch watch(talker, GetTicks());
    int16_t channel = 0;
    const int16_t sounds[] = {30, 31, 0};
    EXPECT_EQ(PlayNarration(talker, 1, 1, &channel, sounds), 0);
    EXPECT_EQ(s.Sounds(), (std::vector<std::string>{"sound 2030", "sound 2031"}));
    EXPECT_GE(channel, 1);
    // 16 ms fires at once, 1000 ms at tick 60.
    EXPECT_EQ(watch.FirstTickOf(21), 0);
    EXPECT_EQ(watch.FirstTickOf(22), 60);
    // The second sound's cues count from its own start, after the first's 72 ticks.
    EXPECT_GT(watch.FirstTickOf(23), 72 + 6);
    EXPECT_EQ(GetAnimImage(talker), 24);  // its list's last entry
}

// A leading -1 makes the first sound's cue list cover the whole narration. The list for 2031 is
// never read, so picture 24 never shows.
TEST(Narration, AListLedByMinusOneIsTimedAsAWholeByItsFirstSoundsList) {
    Spoken s([](ArchiveWriter& w) {
        w.Add("SND", 2030, Tone(500));
        w.Add("CUE", 2030, Cues({{100, 0, 21}, {700, 0, 22}, {900, 0, 23}}));
        w.Add("SND", 2031, Tone(500));
        w.Add("CUE", 2031, Cues({{50, 0, 24}}));  // not used
    });
    CLumAnim* talker = AddAnimAt(100, 100, 20);
    const uint32_t start = GetTicks();
    const TalkerWatch watch(talker, start);
    const int16_t sounds[] = {-1, 30, 31, 0};
    EXPECT_EQ(PlayNarration(talker, 1, 1, nullptr, sounds), 0);
    EXPECT_EQ(s.Sounds(), (std::vector<std::string>{"sound 2030", "sound 2031"}));
    // 700 ms from the start of the first sound, while the second plays.
    EXPECT_EQ(watch.FirstTickOf(21), 6);
    // 700 ms is tick 42, past the first sound's 30 ticks, so picture 22 shows while 2031 plays.
    EXPECT_EQ(watch.FirstTickOf(22), 42);
    EXPECT_EQ(watch.FirstTickOf(24), -1);
    EXPECT_EQ(GetAnimImage(talker), 23);
}

TEST(Narration, AClickEndsAnInterruptibleNarrationAndIsTakenOnlyWhenAsked) {
    // Removal 0 leaves the click queued, and 1 takes it.
    for (int16_t removal : {0, 1}) {
        Spoken s([](ArchiveWriter& w) {
            w.Add("SND", 2030, Tone(1000));
            w.Add("CUE", 2030, Cues({{0, 0, 21}, {500, 0, 22}, {900, 0, 23}}));
            w.Add("SND", 2031, Tone(500));
            w.Add("CUE", 2031, Cues({{0, 0, 24}}));
        });
        CLumAnim* talker = AddAnimAt(100, 100, 20);
        int ticks = 0;
        g_onTick = [&] {
            // Tick 10 falls within the first sound's 60 ticks, so 2031 never plays.
            if (++ticks == 10) PostMessage(s.window, WM_LBUTTONDOWN, 0, 0);
        };
        const int16_t sounds[] = {30, 31, 0};
        EXPECT_EQ(PlayNarration(talker, 1, removal, nullptr, sounds), 1);
        EXPECT_EQ(s.Sounds(), std::vector<std::string>{"sound 2030"});
        EXPECT_FALSE(IsSoundPlaying(-1));
        // Cut short with a sound to come: the rest picture of the list's last sound.
        EXPECT_EQ(GetAnimImage(talker), 24);
        MSG msg;
        EXPECT_EQ(PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE),
                  removal ? FALSE : TRUE);
    }
}

// Interruption is off, so the click at tick 5 does not end the narration, but the focus change at
// tick 20 does. Ticks stopping at 20 shows that nothing ran after it.
TEST(Narration, WithoutInterruptionClicksAreIgnoredButAFocusChangeEndsItAsTheSoundPlaysOn) {
    Spoken s([](ArchiveWriter& w) {
        w.Add("SND", 2030, Tone(1000));
        w.Add("CUE", 2030, Cues({{0, 0, 21}, {900, 0, 22}}));
    });
    CLumAnim* talker = AddAnimAt(100, 100, 20);
    int ticks = 0;
    std::vector<int> busy;
    g_onTick = [&] {
        busy.push_back(s.module.BusyCount());
        if (++ticks == 5) PostMessage(s.window, WM_LBUTTONDOWN, 0, 0);
        if (ticks == 20) PostMessage(s.window, WM_KILLFOCUS, 0, 0);
    };
    int16_t channel = 0;
    const int16_t sounds[] = {30, 0};
    EXPECT_EQ(PlayNarration(talker, 0, 0, &channel, sounds), 1);
    EXPECT_EQ(ticks, 20);
    EXPECT_TRUE(IsSoundPlaying(channel));
    // Picture 22 is the last entry of the list. It shows at once instead of at its 900 ms cue.
    EXPECT_EQ(GetAnimImage(talker), 22);  // the rest picture at once
    // The module counts as busy while the narration runs and stops counting when it ends.
    EXPECT_EQ(busy.front(), 1);
    EXPECT_EQ(s.module.BusyCount(), 0);
    MSG msg;
    // Neither the ignored click nor the focus message is left in the queue.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KILLFOCUS, WM_KILLFOCUS, PM_NOREMOVE));
}

TEST(Narration, StopAnimEndsOneScriptOrEveryScriptAndKeepsThePicture) {
    Spoken s([](ArchiveWriter&) {});
    CLumAnim* a = AddAnimAt(10, 10, 20);
    CLumAnim* b = AddAnimAt(30, 10, 20);
    // Both animations finish their first scripts, so each starts idle showing picture 20.
    WaitAnimDone(kAllAnims);
    for (CLumAnim* anim : {a, b}) {
        AnimShowImage(anim, 21);
        AnimDelay(anim, 100);
    }
    // A null animation stops nothing, so b still runs after the next line.
    StopAnim(nullptr);
    StopAnim(a);
    // State 1 marks a stopped script and 0 a running one.
    EXPECT_EQ(GetAnimState(a), 1);
    EXPECT_EQ(GetAnimState(b), 0);
    StopAnim(kAllAnims);
    EXPECT_EQ(GetAnimState(b), 1);
    // The queued show of 21 had not run before the stop, so b keeps showing 20.
    EXPECT_EQ(GetAnimImage(b), 20);
    // What is appended later runs from there.
    AnimShowImage(b, 23);
    // Steps appended after a stop run normally.
    WaitAnimDone(b);
    EXPECT_EQ(GetAnimImage(b), 23);
}

}  // namespace
