// The flat calls for recorded sounds: the recording dialog over an item's file, and the backups.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/current_user.h"
#include "engine/core/engine_core.h"
#include "engine/core/res_mgr.h"
#include "engine/sound/loaded_sound.h"
#include "engine/sound/sound_api.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_record_dlg.h"

namespace {

// The Windows path of the file a recorded-file item names; empty when the item is missing, of
// another form, names no plain file name, or there is no user folder.
std::string RecordedFilePath(int16_t id) {
    if (!g_engine) return std::string();
    const int normalised = NormaliseSoundId(id);
    const int magnitude = std::abs(normalised);
    if (magnitude > 0x7FFF || magnitude / 1000 > 9) return std::string();
    CResMgr* archive = g_engine->GetResourceFile(int16_t(magnitude));
    if (!archive || !archive->IsOpen()) return std::string();
    ResEntry* entry = archive->FindEntry(MakeResTag("SND"), magnitude);
    if (!entry) return std::string();
    ArchiveSoundSource source(archive, entry);
    std::string name;
    if (!RecordedFileNameOf(source, &name)) return std::string();
    char folder[MAX_PATH] = {};
    if (!GetPrefsDirectory(folder, sizeof folder)) return std::string();
    return folder + name;
}

}  // namespace

int RecordSound(int16_t id, uint32_t timeLimitMs, const char* title) {
    const std::string path = RecordedFilePath(id);
    if (path.empty()) return 0;
    CSoundManager& manager = g_engine->SoundManager();
    // The dialog plays and records on the devices itself.
    manager.SetActive(0);
    // A longer recording would make a file that no load accepts.
    CSoundRecordDlg dialog(title, path.c_str(), std::min(timeLimitMs, kLongestRecordingMs), 50,
                           RGB(0, 0, 255));
    const int result = dialog.DoModal();
    manager.SetActive(1);
    return result == IDOK ? 1 : 0;
}

bool RecordedSoundExists(int16_t id) {
    const std::string path = RecordedFilePath(id);
    return !path.empty() && FileExists(path.c_str());
}

bool BackupRecordedSound(int16_t id) {
    const std::string path = RecordedFilePath(id);
    if (path.empty()) return false;
    g_engine->SoundManager().BackupFile(path);
    return true;
}

void RestoreRecordedSounds() {
    if (g_engine) g_engine->SoundManager().RestoreBackups();
}

void DiscardRecordedBackups() {
    if (g_engine) g_engine->SoundManager().DiscardBackups();
}
