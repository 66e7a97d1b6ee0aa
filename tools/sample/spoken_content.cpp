/*
 * Writes the spoken-probe archive. It adds the palette, a plain cream background, the three face
 * pictures and the string list of both texts. Then, for each text, it adds an 'SND' item with a
 * 'CUE' item under the same id, timed from SpeakOrTune's word starts. The first failing step
 * returns false with *error as that call left it, and the file is written only at the end.
 */
#include "tools/sample/spoken_content.h"

#include <vector>

#include "tools/archive/archive_writer.h"
#include "tools/archive/narration_items.h"
#include "tools/sample/canvas.h"
#include "tools/sample/common_items.h"
#include "tools/sample/sample_palette.h"
#include "tools/sample/sample_sounds.h"
#include "tools/sample/spoken_sentence.h"

namespace lumen::tools::sample {

namespace {

// The face with its mouth: 0 shut, 1 open, 2 round.
Canvas Face(int mouth) {
    // An 80-pixel square with the face centred at (40, 40); any mouth value other than 0 or 1
    // draws the round mouth.
    Canvas c(kFaceSize, kFaceSize);
    c.OutlinedEllipse(40, 40, 38, 38, Yellow, Ink, 2);
    c.Ellipse(28, 30, 5, 6, Ink);
    c.Ellipse(52, 30, 5, 6, Ink);
    if (mouth == 0)
        c.Line(26, 56, 54, 56, Ink, 3);
    else if (mouth == 1)
        c.OutlinedEllipse(40, 56, 14, 7, DarkRed, Ink, 2);
    else
        c.OutlinedEllipse(40, 56, 8, 10, DarkRed, Ink, 2);
    return c;
}

bool AddSound(ArchiveWriter& archive, uint16_t id, const SpokenSentence& sentence,
              const std::vector<CueEntry>& cues, std::string* error) {
    // Both items are made before either is added, so a failed conversion adds nothing.
    auto sound = SoundItemOf(sentence.samples, error);
    auto timing = MakeCueListItem(cues, error);
    return sound && timing && archive.Add("SND", id, std::move(*sound), 0, error) &&
           archive.Add("CUE", id, std::move(*timing), 0, error);
}

}  // namespace

bool WriteSpokenArchive(const std::string& path, bool speak, std::string* error) {
    ArchiveWriter archive;
    auto palette = MakePaletteItem(SamplePalette(), error);
    if (!palette || !archive.Add("PAL", kSpokenBase, std::move(*palette), 0, error)) return false;
    // The background shares the palette's id under a different item type.
    if (!AddPicture(archive, kSpokenBase, Canvas(640, 480, Cream), error)) return false;
    for (int mouth = 0; mouth < 3; ++mouth)
        if (!AddPicture(archive, uint16_t(kSpokenBase + kFaceAtRest + mouth), Face(mouth), error))
            return false;
    auto texts = MakeStringListItem({kSentenceText, kNarrationText}, 0, error);
    if (!texts || !archive.Add("IST", kSpokenBase + kSpokenTexts, std::move(*texts), 0, error))
        return false;

    // Read aloud: each entry is the moment the next word starts.
    const SpokenSentence sentence = SpeakOrTune(kSentenceText, speak);
    std::vector<CueEntry> wordCues;
    // Word 0 is skipped, so a sentence of n words gives n - 1 cues, each at the next word's start.
    for (size_t i = 1; i < sentence.wordStartMs.size(); ++i)
        wordCues.push_back(CueEntry{sentence.wordStartMs[i], 0, 0});
    if (!AddSound(archive, kSpokenBase + kSpokenSentence, sentence, wordCues, error)) return false;

    // Narration: the mouth opens and rounds by turns at each word, and shuts at the end.
    const SpokenSentence narration = SpeakOrTune(kNarrationText, speak);
    std::vector<CueEntry> faceCues;
    // The third field names the picture: even words show 2021 (open) and odd words 2022 (round),
    // and 2020 (shut) follows at the sound's end.
    for (size_t i = 0; i < narration.wordStartMs.size(); ++i)
        faceCues.push_back(CueEntry{narration.wordStartMs[i], 0,
                                    int32_t(kSpokenBase + kFaceAtRest + 1 + int(i % 2))});
    faceCues.push_back(CueEntry{narration.lengthMs, 0, int32_t(kSpokenBase + kFaceAtRest)});
    if (!AddSound(archive, kSpokenBase + kSpokenNarration, narration, faceCues, error))
        return false;
    return archive.WriteFile(path, error);
}

}  // namespace lumen::tools::sample
