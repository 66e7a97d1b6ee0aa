// The engine's texts, ids 40000-40031, which every engine program carries in its string table.
#pragma once

#include "platform/win/types.h"

constexpr UINT IDS_INSERT_CD = 40000;
constexpr UINT IDS_OUT_OF_MEMORY = 40001;
constexpr UINT IDS_PRINT_START_DOC = 40002;
constexpr UINT IDS_PRINT_START_PAGE = 40003;
constexpr UINT IDS_PRINT_END_PAGE = 40004;
constexpr UINT IDS_PRINT_END_DOC = 40005;
constexpr UINT IDS_PRINT_SETUP = 40006;
constexpr UINT IDS_PRINT_NO_GRAPHICS = 40007;
constexpr UINT IDS_PRINT_NO_MEMORY = 40008;
constexpr UINT IDS_PRINT_UNKNOWN = 40009;
constexpr UINT IDS_RESOURCE_FILE = 40010;
constexpr UINT IDS_UNHANDLED = 40011;
constexpr UINT IDS_REC_OPEN_INPUT = 40014;
constexpr UINT IDS_SOUND_CARD_BUSY = 40015;
constexpr UINT IDS_REC_INPUT_MEMORY = 40016;
constexpr UINT IDS_REC_INPUT_FORMAT = 40017;
constexpr UINT IDS_REC_CLOSE_HANDLE = 40020;
constexpr UINT IDS_REC_CLOSE_QUEUED = 40021;
constexpr UINT IDS_PLAY_OPEN_OUTPUT = 40023;
constexpr UINT IDS_PLAY_OUTPUT_FORMAT = 40024;
constexpr UINT IDS_PLAY_OUTPUT_UNKNOWN = 40025;
constexpr UINT IDS_REC_MEMORY = 40026;
constexpr UINT IDS_REC_TEMP_READ = 40027;
constexpr UINT IDS_REC_TEMP_DELETE = 40028;
constexpr UINT IDS_REC_TEMP_OPEN = 40029;
constexpr UINT IDS_REC_READ = 40030;
constexpr UINT IDS_REC_SAVE = 40031;

// Adds the engine's texts to the program's string table (done by the engine library itself).
void RegisterEngineTexts();
