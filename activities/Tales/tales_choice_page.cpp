/*
 * Runs the option page. In build mode it offers three of the character's four option items in a
 * row arranged by ArrangeOptionRow, with the story's place and character shown small at the top
 * right. Picking one records the option, removes the other options and moves the chosen picture to
 * its column. Decorate then places the item's pictures and four animation slots around that
 * picture, and Replay runs the animations until animation 0 ends. In read-back and print modes the
 * chosen option is shown and decorated during Enter. Leaving forward shows a turn picture over a
 * screen copy.
 */
#include <algorithm>

#include "activities/Tales/option_row.h"
#include "activities/Tales/tales_pages.h"
#include "activities/Tales/tales_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/ext/anim_script_api.h"
#include "engine/ext/narration.h"
#include "engine/ext/screen_copy.h"
#include "engine/graphics/anim_instr.h"
#include "engine/sound/sound_api.h"
#include "platform/win/geometry.h"

namespace {

constexpr int16_t kPrintPicture = 304, kTurnPicture = 300;
constexpr int16_t kColumnX[3] = {126, 252, 378};
constexpr int16_t kOptionBottom = 241;
// Hands the story's character to ForcedColumn, which ArrangeOptionRow calls with only an option
// number, so it must be set before that call.
int16_t g_character = 0;

int16_t ForcedColumn(int16_t option) {
    // Items are grouped four per character, so option o of character c is item 4c + o (character
    // 2, option 1 is item 9). A missing item forces no column.
    const StoryItem* item = TalesItem(4 * g_character + option);
    return item ? item->forcedColumn : int16_t(0);
}

int16_t Random(int16_t n) {
    return GetRandom(n);
}

// Shows the item's option picture centred on x with its bottom on the row's line.
void ShowOption(CLumAnim* anim, const StoryItem* item, int16_t x) {
    if (!anim || !item) return;
    int16_t w = 0, h = 0;
    GetImageSize(item->imageId, &w, &h);
    AnimShowImageAt(anim, item->imageId, int16_t(x - w / 2), int16_t(kOptionBottom - h));
}

// Gives the first image a decoration anim shows: the operand of the table's first show-image
// instruction, or 2 when the table has none.
int16_t FirstPicture(const StoryItem::Animation& animation) {
    for (const InstrTableEntry& entry : animation.table)
        if (entry.opcode == OpShowImage) return int16_t(entry.operand);
    return 2;
}

}  // namespace

CTalesChoicePage::~CTalesChoicePage() {
    RemoveDecorations();
    for (CLumAnim*& option : m_options)
        if (option) RemoveAnim(option);
    for (CLumAnim* anim : {m_chosen, m_smallPlace, m_smallCharacter})
        if (anim) RemoveAnim(anim);
}

CTalesPage* CTalesChoicePage::MakePrevPage() {
    return MakeTalesPage(3);
}

CTalesPage* CTalesChoicePage::MakeNextPage() {
    return MakeTalesPage(5);
}

int16_t CTalesChoicePage::SentenceSound() {
    return tales::OptionSentence(Tales().character, Tales().option);
}

void CTalesChoicePage::Enter() {
    TalesState& s = Tales();
    if (s.playMode == kTalesBuild) {
        // Build mode clears any earlier choice; optionIndex -1 also keeps Decorate from preloading
        // an item list.
        s.option = 0;
        s.optionIndex = -1;
        s.column = 0;
    }
    CTalesPage::Enter();
    // The background follows the event: event 3 gives 550.
    SetSceneBackground(int16_t(s.event * 10 + 520));
    if (s.playMode == kTalesPrint) AddStaticAt(kPrintPicture, 483, 322, 0);
    if (s.playMode == kTalesReadBack) ShowNextArrow();
    if (s.playMode != kTalesBuild) {
        m_chosen = AddAnimAt(0, 0, 2);
        // column × 126 gives the same x as kColumnX for columns 1-3.
        ShowOption(m_chosen, TalesOptionItem(), int16_t(s.column * 126));
        Decorate();
        return;
    }
    int16_t order[4];
    g_character = s.character;
    // If the row cannot settle, order comes back as 0, 1, 2, 3, so the row shows the first three
    // options unshuffled.
    ArrangeOptionRow(order, Random, ForcedColumn);
    for (int k = 0; k < 3; ++k) {
        // m_row keeps each shown item's number so that a click can find its item.
        m_row[k] = int16_t(4 * s.character + order[k]);
        m_options[k] = AddAnimAt(0, 0, 2);
        ShowOption(m_options[k], TalesItem(m_row[k]), kColumnX[k]);
        if (const StoryItem* item = TalesItem(m_row[k]))
            PreloadSound(tales::OptionWord(s.character, item->value));
    }
    // The small place and character at the top right.
    const int16_t place = int16_t(s.place + 30), character = int16_t(s.character + 34);
    const auto cb = tales::CharacterOffsetB(s.character), pb = tales::PlaceOffsetB(s.place);
    int16_t pw = 0, ph = 0;
    GetImageSize(place, &pw, &ph);
    m_smallPlace = AddAnimAt(int16_t(502 - pw), 10, place);
    m_smallCharacter =
        AddAnimAt(int16_t(502 - pw + cb.dx - pb.dx), int16_t(10 + cb.dy - pb.dy), character);
}

int16_t CTalesChoicePage::OnAnimClick(CLumAnim* anim, int16_t) {
    TalesState& s = Tales();
    // Only a click on one of the row's option anims, in build mode, counts.
    if (s.playMode != kTalesBuild || !anim) return 0;
    int chosen = -1;
    for (int k = 0; k < 3; ++k)
        if (m_options[k] && anim == m_options[k]) chosen = k;
    const StoryItem* item = chosen >= 0 ? TalesItem(m_row[chosen]) : nullptr;
    if (!item) return 0;
    BeginBusy();
    s.option = item->value;
    s.optionIndex = m_row[chosen];
    s.column = item->column;
    // Clearing m_decorated makes the Replay below decorate the new choice.
    m_decorated = false;
    TalesBuildPageText(m_number);
    TalesBuildNarration(m_number);
    UpdateScreenWith(0);
    TalesSay(tales::OptionWord(s.character, s.option));
    TalesWaitSounds();
    // The other options are removed. The chosen anim moves into m_chosen, and its slot is nulled
    // so the destructor and RegisterScanTargets no longer treat it as a row option.
    for (int k = 0; k < 3; ++k)
        if (k != chosen && m_options[k]) {
            RemoveAnim(m_options[k]);
            m_options[k] = nullptr;
        }
    m_chosen = m_options[chosen];
    m_options[chosen] = nullptr;
    // Moves the picture from its row position to the chosen column's position.
    ShowOption(m_chosen, item, int16_t(s.column * 126));
    WaitAnimDone(m_chosen);
    Replay();
    ShowNextArrow();
    // Scan targets are rebuilt because the row is gone and the next arrow has been added.
    ClearScanTargets();
    RegisterScanTargets();
    EndBusy();
    return 1;
}

void CTalesChoicePage::RemoveDecorations() {
    for (CLumAnim*& anim : m_decorations) {
        if (anim) RemoveAnim(anim);
        anim = nullptr;
    }
    for (int16_t& still : m_pictureStatics) {
        if (still) DeleteStatic(still);
        still = 0;
    }
}

// Removes the small place and character and any earlier decorations first, so it can run again.
// Without an option item or a chosen anim it stops after that.
void CTalesChoicePage::Decorate() {
    const TalesState& s = Tales();
    const StoryItem* item = TalesOptionItem();
    if (s.optionIndex >= 0) PreloadItemList(s.optionIndex);
    for (CLumAnim** small : {&m_smallPlace, &m_smallCharacter}) {
        if (*small) RemoveAnim(*small);
        *small = nullptr;
    }
    RemoveDecorations();
    if (!item || !m_chosen) return;
    WaitAnimDone(m_chosen);
    int16_t ox = 0, oy = 0, ow = 0, oh = 0;
    GetAnimPos(m_chosen, &ox, &oy);
    GetImageSize(item->imageId, &ow, &oh);
    // Each point defaults to the option's top-left, so an animation anchored to a missing picture
    // is placed from there.
    POINT points[3] = {};
    for (int k = 0; k < 3; ++k) {
        const StoryItem::Picture& p = item->pictures[k];
        points[k] = {ox, oy};
        if (!p.imageId) continue;
        // kPlacedByRule in both offsets centres the picture across the option and aligns their
        // bottoms. Example: a 100×80 option at (200,161) with a 40×30 picture gives (230,211).
        if (p.dx == StoryItem::kPlacedByRule && p.dy == StoryItem::kPlacedByRule) {
            int16_t w = 0, h = 0;
            GetImageSize(p.imageId, &w, &h);
            points[k] = {ox + (ow - w) / 2, oy + oh - h};
        } else {
            points[k] = {ox + p.dx, oy + p.dy};
        }
        m_pictureStatics[k] = AddStaticAt(p.imageId, int16_t(points[k].x), int16_t(points[k].y), 1);
    }
    for (int k = 0; k < 4; ++k) {
        const StoryItem::Animation& a = item->animations[k];
        // An anchor of 1-3 measures the animation from that picture's point; any other anchor uses
        // the option's top-left.
        const POINT at = a.anchor >= 1 && a.anchor <= 3 ? points[a.anchor - 1] : POINT{ox, oy};
        // A slot is made for all four animations, on image 2 when one is absent, so Replay and
        // RemoveDecorations can go through every slot.
        m_decorations[k] = AddAnimAt(int16_t(at.x + a.dx), int16_t(at.y + a.dy),
                                     a.Present() ? FirstPicture(a) : int16_t(2));
    }
    // Animation 0 takes the option picture's place.
    AnimSetImage(m_chosen, 2);
    m_decorated = true;
}

void CTalesChoicePage::Replay() {
    const TalesState& s = Tales();
    // Decorating first creates the decoration anims before their instruction tables are appended.
    if (s.playMode == kTalesBuild && !m_decorated) Decorate();
    const StoryItem* item = TalesOptionItem();
    if (item) {
        for (int k = 0; k < 4; ++k)
            if (m_decorations[k] && item->animations[k].Present())
                AnimAppendInstrs(m_decorations[k], item->animations[k].table.data());
        // Animation 0 sets the replay's length: when it ends, all four anims are stopped and every
        // sound is cut off.
        WaitAnimDone(m_decorations[0]);
        for (CLumAnim* anim : m_decorations)
            StopAnim(anim);
        StopAllSounds();
    }
    if (s.playMode == kTalesBuild) CTalesPage::Replay();
}

void CTalesChoicePage::BeforeLeave(bool forward) {
    const TalesState& s = Tales();
    // Only forward leaves outside print mode show the turn picture.
    if (!forward || s.playMode == kTalesPrint) return;
    // The arrows are removed behind one screen copy, then a second copy is taken before the turn
    // picture appears. Example: a 200×60 picture goes at (156,75), centred across and at a third
    // of the height less 19.
    SaveScreenCopy();
    for (int16_t* arrow : {&m_nextArrow, &m_prevArrow}) {
        if (*arrow) DeleteStatic(*arrow);
        *arrow = 0;
    }
    UpdateScreenWith(0);
    WaitTicks(10);
    SaveScreenCopy();
    int16_t w = 0, h = 0;
    GetImageSize(kTurnPicture, &w, &h);
    const int16_t turn =
        AddStaticAt(kTurnPicture, int16_t((512 - w) / 2), int16_t((342 - h) / 3 - 19), 0);
    UpdateScreenWith(4);
    WaitTicks(120);
    DeleteStatic(turn);
    FreeScreenCopy();
}

void CTalesChoicePage::RegisterScanTargets() {
    for (CLumAnim* option : m_options)
        if (option) AddScanTargetAnim(-1, option, 0, 0, 0, 1);
    CTalesPage::RegisterScanTargets();
}
