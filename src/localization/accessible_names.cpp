// SPDX-License-Identifier: GPL-3.0-or-later
#include "localization/accessible_names.h"

#include <array>
#include <utility>

namespace valence {

namespace {
// Finds the spoken words for a language by walking a constant table and comparing names, and falls
// back to English when no row matches. The English set is a constant of its own because it is used
// three times: in two rows and as the fallback. The words are literals in static storage, so the
// returned reference and its views stay valid as long as the program runs.
constexpr AccessibleNames kAccessibleEnglish{"Back", "Settings", "Past results", "Language", "Previous", "Next", "Zoom",
                                   "On", "Off", "Right", "Wrong", "Time", "Reduce motion"};

// The words are matched to the fields of AccessibleNames by position alone: the fifth is
// `previous`, the last `reduceMotion`. A new field needs its word at the same place in every row,
// as a missing last word compiles and leaves an empty view.
constexpr std::array<std::pair<std::string_view, AccessibleNames>, 14> kNames{{
    {"English", kAccessibleEnglish},
    {"EnglishAmerican", kAccessibleEnglish},
    {"French", {"Retour", "Réglages", "Résultats passés", "Langue", "Précédent", "Suivant", "Zoom", "Activé",
                "Désactivé", "Juste", "Faux", "Temps", "Réduire les animations"}},
    {"Spanish", {"Atrás", "Ajustes", "Resultados anteriores", "Idioma", "Anterior", "Siguiente", "Zoom", "Sí", "No",
                 "Correcto", "Incorrecto", "Tiempo", "Reducir movimiento"}},
    {"Portuguese", {"Voltar", "Definições", "Resultados anteriores", "Idioma", "Anterior", "Seguinte", "Zoom",
                    "Ligado", "Desligado", "Certo", "Errado", "Tempo", "Reduzir movimento"}},
    {"German", {"Zurück", "Einstellungen", "Bisherige Ergebnisse", "Sprache", "Zurück blättern", "Weiter", "Zoom",
                "An", "Aus", "Richtig", "Falsch", "Zeit", "Bewegung reduzieren"}},
    {"ChineseSimplified", {"返回", "设置", "过往成绩", "语言", "上一页", "下一页", "缩放", "开", "关", "正确",
                           "错误", "时间", "减少动态效果"}},
    {"ChineseTraditional", {"返回", "設定", "過往成績", "語言", "上一頁", "下一頁", "縮放", "開", "關", "正確",
                            "錯誤", "時間", "減少動態效果"}},
    {"Japanese", {"戻る", "設定", "過去の成績", "言語", "前へ", "次へ", "ズーム", "オン", "オフ", "正解", "不正解",
                  "時間", "動きを減らす"}},
    {"Russian", {"Назад", "Настройки", "Прошлые результаты", "Язык", "Предыдущая", "Следующая", "Масштаб", "Вкл.",
                 "Выкл.", "Верно", "Неверно", "Время", "Уменьшить движение"}},
    {"Korean", {"뒤로", "설정", "지난 결과", "언어", "이전", "다음", "확대/축소", "켜기", "끄기", "정답", "오답",
                "시간", "동작 줄이기"}},
    {"Italian", {"Indietro", "Impostazioni", "Risultati passati", "Lingua", "Precedente", "Successivo", "Zoom",
                 "Attivo", "Disattivo", "Giusto", "Sbagliato", "Tempo", "Riduci movimento"}},
    {"Indonesian", {"Kembali", "Pengaturan", "Hasil sebelumnya", "Bahasa", "Sebelumnya", "Berikutnya", "Zoom",
                    "Aktif", "Nonaktif", "Benar", "Salah", "Waktu", "Kurangi gerakan"}},
    {"Arabic", {"رجوع", "الإعدادات", "النتائج السابقة", "اللغة", "السابق", "التالي", "تكبير", "تشغيل", "إيقاف",
                "صحيح", "خطأ", "الوقت", "تقليل الحركة"}},
}};
}  // namespace

// Returns a reference into the table, not a copy.
const AccessibleNames& AccessibleNamesFor(std::string_view languageName) {
  for (const auto& [name, names] : kNames) {
    // The match is exact and case-sensitive: "English" is found, "english" is not.
    if (name == languageName) return names;
  }
  // Callers get a full set of words for an unknown name too, so they need no check.
  return kAccessibleEnglish;
}

}  // namespace valence
