// SPDX-License-Identifier: GPL-3.0-or-later
#include "localization/unsaved_progress_notice.h"

#include <array>
#include <utility>

namespace valence {

namespace {
// Finds the notice by a linear search through a fixed table of language names and falls back to
// English when nothing matches. One constant serves both English entries and the fallback, so the
// three can't drift apart. The views refer to string literals, so a returned notice stays valid
// for the whole run.
constexpr std::string_view kUnsavedNoticeEnglish = "Progress is not being saved";

// The size is spelled out: a fifteenth entry fails to compile, but a removed one leaves a pair of
// empty views that would match an empty name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kNotices{{
    {"English", kUnsavedNoticeEnglish},
    {"EnglishAmerican", kUnsavedNoticeEnglish},
    {"French", "La progression n’est pas enregistrée"},
    {"Spanish", "El progreso no se está guardando"},
    {"Portuguese", "O progresso não está a ser guardado"},
    {"German", "Der Fortschritt wird nicht gespeichert"},
    {"ChineseSimplified", "进度无法保存"},
    {"ChineseTraditional", "進度無法儲存"},
    {"Japanese", "進行状況は保存されていません"},
    {"Russian", "Прогресс не сохраняется"},
    {"Korean", "진행 상황이 저장되지 않습니다"},
    {"Italian", "I progressi non vengono salvati"},
    {"Indonesian", "Kemajuan tidak disimpan"},
    {"Arabic", "لا يتم حفظ التقدم"},
}};
}  // namespace

std::string_view UnsavedProgressNotice(std::string_view languageName) {
  for (const auto& [name, notice] : kNotices) {
    // The match is exact, case included: "french" gets the English notice.
    if (name == languageName) return notice;
  }
  return kUnsavedNoticeEnglish;
}

}  // namespace valence
