/*
 * Runs the last page. It shows a story button, which plays the closing narration through a talker,
 * and an again button, which switches to a new character page. It also sets the shared restart
 * button and, when printing is available, the two print buttons to their pictures; the destructor
 * puts them back on image 2. Entering this page switches the story into read-back mode.
 */
#include "activities/Tales/tales_pages.h"
#include "activities/Tales/tales_scene.h"
#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_api.h"
#include "engine/core/spot_api.h"
#include "engine/ext/narration.h"
#include "engine/ext/text_api.h"

namespace {

constexpr int16_t kStoryPicture = 601, kAgainPicture = 602, kBackground = 600;
constexpr int16_t kRestartPicture = 614, kPrintAPicture = 620, kPrintBPicture = 622;
constexpr int16_t kTalkerPicture = 603, kTheEnd = 800;

}  // namespace

CTalesEndPage::~CTalesEndPage() {
    TalesState& s = Tales();
    for (CLumAnim* anim : {m_story, m_again})
        if (anim) RemoveAnim(anim);
    for (CLumAnim* anim : {s.printA, s.printB, s.restart})
        AnimSetImage(anim, 2);
    // Detaches the end spot, which was routed to TalesOnPageSpot only while this page is shown.
    SetSpotCallback(kEndSpot, nullptr);
}

CTalesPage* CTalesEndPage::MakeNextPage() {
    return MakeTalesPage(1);
}

void CTalesEndPage::Enter() {
    TalesState& s = Tales();
    m_story = AddAnimAt(62, 113, kStoryPicture);
    m_again = AddAnimAt(260, 54, kAgainPicture);
    if (s.printAvailable) {
        AnimSetImage(s.printA, kPrintAPicture);
        AnimSetImage(s.printB, kPrintBPicture);
    }
    AnimSetImage(s.restart, kRestartPicture);
    SetTextBoxText(s.text, "");
    SetSceneBackground(kBackground);
    SetSpotCallback(kEndSpot, TalesOnPageSpot);
    s.playMode = kTalesReadBack;
}

int16_t CTalesEndPage::OnAnimClick(CLumAnim* anim, int16_t image) {
    TalesState& s = Tales();
    if (anim && anim == m_story) {
        CLumAnim* talker = AddAnimAt(89, 113, kTalkerPicture);
        // The narration list ends with 0.
        const int16_t sounds[2] = {kTheEnd, 0};
        PlayNarration(talker, 1, 1, &s.channel, sounds);
        RemoveAnim(talker);
        return 1;
    }
    if (anim && anim == m_again) {
        TalesSwitchPage(true, true, MakeTalesPage(1));
        return 1;
    }
    return CTalesPage::OnAnimClick(anim, image);
}

int16_t CTalesEndPage::OnSpot(int16_t spot) {
    // The end spot is handled as the next spot, so it runs BeforeLeave and a forward switch.
    if (spot == kEndSpot) spot = kNextSpot;
    CTalesPage::OnSpot(spot);
    return 1;
}

void CTalesEndPage::RegisterScanTargets() {
    const TalesState& s = Tales();
    // Scan order: story, again, the base targets, restart, then print B before print A.
    AddScanTargetAnim(-1, m_story, 0, 0, 0, 1);
    AddScanTargetAnim(-1, m_again, 0, 0, 0, 1);
    CTalesPage::RegisterScanTargets();
    AddScanTargetAnim(-1, s.restart, 0, 0, 0, 1);
    if (s.printAvailable) {
        AddScanTargetAnim(-1, s.printB, 0, 0, 0, 1);
        AddScanTargetAnim(-1, s.printA, 0, 0, 0, 1);
    }
}
