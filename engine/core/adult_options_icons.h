// The icons of the grown-ups' options dialog, one beside each group of choices: 205 sound volume,
// 202 printing, 204 the exit option, 201 single switch input. Drawn here in the platform's 16
// standard colours, 32 x 32, a character a pixel.
#pragma once

#include "platform/win/types.h"

constexpr UINT IDI_SWITCH_INPUT = 201;
constexpr UINT IDI_PRINTING_CHOICE = 202;
constexpr UINT IDI_EXIT_OPTION = 204;
constexpr UINT IDI_SOUND_VOLUME = 205;

// Declares the four icons with their pictures; once is enough, later calls do nothing.
void RegisterAdultOptionsIcons();
