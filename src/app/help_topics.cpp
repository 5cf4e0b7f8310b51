// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_topics.h"

namespace valence::app {

namespace {

// Holds the fixed tables of terms and meanings for the help output and hands each out as a span
// over its array. The span takes its length from the array, so a row added here reaches callers
// with no count to update.
constexpr HelpTopic kKeys[] = {
    {"Escape", "go back (as the mouse's back button does)"},
    {"Left, Right", "turn the pages of a paged menu"},
    {"Enter, Space", "press the menu's main button; Enter submits a typed answer"},
    {"1-6", "pick a multiple-choice option"},
    {"Tab, Shift+Tab", "move the focus ring over the screen's buttons; Enter presses the ringed one"},
    {"F11", "switch fullscreen"},
};

// The first row names 1 as the value to set, but ChooseLogDestination accepts anything except an
// empty value or "0".
constexpr HelpTopic kEnvironment[] = {
    {"VALENCE_LOG", "1 writes the diagnostic log to stderr, as --verbose does"},
    {"XDG_DATA_HOME", "where the store lives (default ~/.local/share)"},
    {"XDG_STATE_HOME", "where the log file lives (default ~/.local/state)"},
    {"LANGUAGE, LC_ALL, LC_MESSAGES, LANG", "the system language the game starts in until one is chosen"},
    {"SDL_AUDIODRIVER", "the sound driver (dummy: silent)"},
    {"SDL_FRAMEBUFFER_ACCELERATION", "1 shows frames through the GPU instead of the window's framebuffer"},
};

// Paths and the size limit are plain text here, so a change to the code that applies them needs
// the same edit in these rows.
constexpr HelpTopic kFiles[] = {
    {"$XDG_DATA_HOME/valence/", "the store: one SQLite file with the scores, answers and settings (--prefs "
                                "chooses another file)"},
    {"$XDG_STATE_HOME/valence/valence.log", "the diagnostic log; past 512 KiB it becomes valence.log.1 and a new "
                                            "one starts"},
};

}  // namespace

// The arrays have static storage, so a caller may keep the span for the whole run.
std::span<const HelpTopic> KeyHelps() { return kKeys; }
std::span<const HelpTopic> EnvironmentHelps() { return kEnvironment; }
std::span<const HelpTopic> FileHelps() { return kFiles; }

}  // namespace valence::app
