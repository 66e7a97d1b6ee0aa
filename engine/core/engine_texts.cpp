/*
 * Puts the engine's fixed message texts into the program's string table, pairing each id from the
 * engine texts header with its text.
 */
#include "engine/core/engine_texts.h"

#include "platform/win/string_table.h"

// All the texts go in one call as a list of id and text pairs. The ids the header skips (40012,
// 40013, 40018, 40019 and 40022) get no text here.
void RegisterEngineTexts() {
    // The texts are kept exactly as written, since each one is what the user sees. The "\n"
    // sequences break the text into lines. The "%1" in the resource-file text is an insert that
    // the code showing the message must fill in.
    lumen::platform::RegisterStringTable({
        {IDS_INSERT_CD,
         "Unable to read from application CD. Please insert CD and press OK\n or press CANCEL to "
         "exit program.\n"},
        {IDS_OUT_OF_MEMORY,
         "Out of Memory Error.\nPlease quit other applications or \nincrease virtual memory "
         "setting."},
        {IDS_PRINT_START_DOC, "Printer (or spooler) won't start a document."},
        {IDS_PRINT_START_PAGE, "Printer (or spooler) won't start a page."},
        {IDS_PRINT_END_PAGE, "Printer (or spooler) won't end a page."},
        {IDS_PRINT_END_DOC, "Printer (or spooler) won't end a document."},
        {IDS_PRINT_SETUP, "Invalid printer setup.  Check settings in your Windows Control Panel."},
        {IDS_PRINT_NO_GRAPHICS, "Printer can't print graphics."},
        {IDS_PRINT_NO_MEMORY, "Not enough memory to print."},
        {IDS_PRINT_UNKNOWN, "Unknown Error! Unable to print."},
        {IDS_RESOURCE_FILE,
         "Unable to open resource file %1.\nPress OK to try reading again. Press Cancel to Exit "
         "Program."},
        {IDS_UNHANDLED, "UNHANDELED EXCEPTION IN LUMEN!"},
        {IDS_REC_OPEN_INPUT, "Could not open device specified for input."},
        {IDS_SOUND_CARD_BUSY,
         "Another application is using the sound card.  Please close all other applications and "
         "try again."},
        {IDS_REC_INPUT_MEMORY, "Input device could not allocate enough memory."},
        {IDS_REC_INPUT_FORMAT, "Input device does not support requested format."},
        {IDS_REC_CLOSE_HANDLE, "Could not close input device - specified handle is invalid."},
        {IDS_REC_CLOSE_QUEUED, "Could not close input device - buffers left in queue."},
        {IDS_PLAY_OPEN_OUTPUT, "Could not open device specified for output."},
        {IDS_PLAY_OUTPUT_FORMAT, "Output device does not support requested format."},
        {IDS_PLAY_OUTPUT_UNKNOWN, "An unknown error occurred while trying to open output device."},
        {IDS_REC_MEMORY, "Could not allocate requested memory."},
        {IDS_REC_TEMP_READ, "Could not open temp file for reading."},
        {IDS_REC_TEMP_DELETE, "Could not delete temp file."},
        {IDS_REC_TEMP_OPEN, "Could not open temporary file for recording."},
        {IDS_REC_READ, "Could not read from recorded data - try re-recording it."},
        {IDS_REC_SAVE, "Could not save recorded data."},
    });
}
