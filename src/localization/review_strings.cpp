// SPDX-License-Identifier: GPL-3.0-or-later
#include "localization/review_strings.h"

#include <array>
#include <utility>

namespace valence {

namespace {
// Counts stand after a colon or a unit word, so that no noun has to agree with the number.
constexpr ReviewStrings kReviewEnglish{
    "Review", "due for review", "Nothing is due for review", "Hours until the next one: {n}",
    "Days until the next one: {n}", "Start practises your ten weakest", "Start asks the 20 most overdue",
    "Progress", "What You Know", "Due today", "Right answers, last 30 days", "Today", "Less known", "Well known",
    "Not answered yet"};

// One row per language, keyed by the record's name. The values fill ReviewStrings by position, so
// a new field has to go into the same place in every row and in kReviewEnglish; since all fields
// are string views, two swapped texts would still compile. Only the hours and days texts carry
// "{n}", and each language puts it where its grammar wants it: at the end in English, in the
// middle in Chinese, at the start in Indonesian. The 20 and 30 are fixed parts of the texts and
// must be edited by hand if those amounts change.
constexpr std::array<std::pair<std::string_view, ReviewStrings>, 14> kStrings{{
    {"English", kReviewEnglish},
    {"EnglishAmerican",
     {"Review", "due for review", "Nothing is due for review", "Hours until the next one: {n}",
      "Days until the next one: {n}", "Start practices your ten weakest", "Start asks the 20 most overdue",
      "Progress", "What You Know", "Due today", "Right answers, last 30 days", "Today", "Less known",
      "Well known", "Not answered yet"}},
    {"French",
     {"Révision", "à réviser", "Rien à réviser pour l’instant", "Heures avant la prochaine : {n}",
      "Jours avant la prochaine : {n}", "Démarrer : vos dix points faibles", "Démarrer : les 20 plus en retard",
      "Progrès", "Ce que vous savez", "À réviser aujourd’hui", "Bonnes réponses, 30 derniers jours",
      "Aujourd’hui", "Moins connu", "Bien connu", "Pas encore répondu"}},
    {"Spanish",
     {"Repaso", "para repasar", "No hay nada que repasar", "Horas hasta el próximo: {n}",
      "Días hasta el próximo: {n}", "Empezar: tus diez más débiles", "Empezar: los 20 más atrasados", "Progreso",
      "Lo que sabes", "Para repasar hoy", "Respuestas correctas, últimos 30 días", "Hoy", "Menos conocido",
      "Bien conocido", "Aún sin responder"}},
    {"Portuguese",
     {"Revisão", "para rever", "Nada para rever agora", "Horas até a próxima: {n}", "Dias até a próxima: {n}",
      "Começar: os seus dez mais fracos", "Começar: os 20 mais atrasados", "Progresso", "O que sabe",
      "Para rever hoje", "Respostas certas, últimos 30 dias", "Hoje", "Menos conhecido", "Bem conhecido",
      "Ainda sem resposta"}},
    {"German",
     {"Wiederholung", "zum Wiederholen fällig", "Gerade ist nichts fällig", "Stunden bis zur nächsten: {n}",
      "Tage bis zur nächsten: {n}", "Start übt deine zehn schwächsten", "Start fragt die 20 überfälligsten",
      "Fortschritt", "Was du weißt", "Heute fällig", "Richtige Antworten, letzte 30 Tage", "Heute",
      "Weniger bekannt", "Gut bekannt", "Noch nicht beantwortet"}},
    {"ChineseSimplified",
     {"复习", "待复习", "暂时没有需要复习的", "距下次复习还有{n}小时", "距下次复习还有{n}天",
      "开始：练习最薄弱的十个", "开始：先复习最逾期的 20 个", "进度", "你的掌握情况", "今日待复习",
      "答对次数（最近 30 天）", "今天", "不太熟悉", "非常熟悉", "尚未作答"}},
    {"ChineseTraditional",
     {"複習", "待複習", "暫時沒有需要複習的", "距下次複習還有{n}小時", "距下次複習還有{n}天",
      "開始：練習最薄弱的十個", "開始：先複習最逾期的 20 個", "進度", "你的掌握情況", "今日待複習",
      "答對次數（最近 30 天）", "今天", "不太熟悉", "非常熟悉", "尚未作答"}},
    {"Japanese",
     {"復習", "復習の時期です", "今は復習するものがありません", "次の復習まであと{n}時間",
      "次の復習まであと{n}日", "スタートで苦手な10個を練習", "スタートで遅れている20個から", "進み具合",
      "あなたの理解度", "今日の復習", "正解数（過去30日）", "今日", "あまり知らない", "よく知っている",
      "まだ答えていない"}},
    {"Russian",
     {"Повторение", "пора повторить", "Сейчас нечего повторять", "Часов до следующего: {n}",
      "Дней до следующего: {n}", "«Старт»: десять самых слабых", "«Старт»: 20 самых просроченных", "Прогресс",
      "Что вы знаете", "Повторить сегодня", "Верные ответы за 30 дней", "Сегодня", "Знаете хуже",
      "Знаете хорошо", "Ещё без ответа"}},
    {"Korean",
     {"복습", "복습할 차례", "지금은 복습할 것이 없습니다", "다음 복습까지 {n}시간", "다음 복습까지 {n}일",
      "시작하면 가장 약한 10개를 연습합니다", "시작하면 가장 늦은 20개부터 묻습니다", "진행 상황", "내가 아는 것",
      "오늘 복습", "정답 수 (최근 30일)", "오늘", "덜 아는 것", "잘 아는 것", "아직 답하지 않음"}},
    {"Italian",
     {"Ripasso", "da ripassare", "Niente da ripassare per ora", "Ore alla prossima: {n}",
      "Giorni alla prossima: {n}", "Avvia: i tuoi dieci più deboli", "Avvia: i 20 più in ritardo", "Progressi",
      "Cosa sai", "Da ripassare oggi", "Risposte giuste, ultimi 30 giorni", "Oggi", "Meno noto", "Ben noto",
      "Non ancora risposto"}},
    {"Indonesian",
     {"Ulasan", "perlu diulas", "Belum ada yang perlu diulas", "{n} jam lagi sampai ulasan berikutnya",
      "{n} hari lagi sampai ulasan berikutnya", "Mulai: sepuluh unsur terlemahmu",
      "Mulai: 20 unsur yang paling terlambat", "Kemajuan", "Yang Kamu Ketahui", "Perlu diulas hari ini",
      "Jawaban benar, 30 hari terakhir", "Hari ini", "Kurang dikenal", "Dikenal baik", "Belum dijawab"}},
    {"Arabic",
     {"مراجعة", "بحاجة إلى مراجعة", "لا شيء بحاجة إلى مراجعة الآن", "عدد الساعات حتى المراجعة التالية: {n}",
      "عدد الأيام حتى المراجعة التالية: {n}", "ابدأ للتدرّب على أضعف عشرة عناصر",
      "ابدأ بالعناصر العشرين الأكثر تأخرًا", "التقدّم", "ما تعرفه", "للمراجعة اليوم",
      "الإجابات الصحيحة في آخر ثلاثين يومًا", "اليوم", "أقل معرفة", "معرفة جيدة", "لم تتم الإجابة بعد"}},
}};
}  // namespace

// Walks the table from the top and returns a reference into it, without copying the fifteen views.
// The table is constant and lives as long as the program, so callers may keep the reference, but
// after a change of language they have to ask again to get the new texts.
const ReviewStrings& ReviewStringsFor(std::string_view languageName) {
  for (const auto& [name, strings] : kStrings) {
    // The comparison is exact, so the key must be the internal name such as "ChineseSimplified",
    // not a language code or the name shown on a tile.
    if (name == languageName) return strings;
  }
  // An unknown name gets British English here, whereas GameController::StringToGameLanguage falls
  // back to American English.
  return kReviewEnglish;
}

// Builds a new string and leaves the shared text untouched, so the same entry can be filled again
// with another number. With "Days until the next one: {n}" and "3" the result is "Days until the
// next one: 3".
std::string WithNumber(std::string_view text, std::string_view number) {
  std::string out(text);
  // The 3 is the length of "{n}" in bytes. The marker is plain ASCII, so the search cannot hit the
  // inside of a multi-byte character. A text without the marker comes back unchanged, and a second
  // marker would stay in place.
  if (const auto at = out.find("{n}"); at != std::string::npos) out.replace(at, 3, number);
  return out;
}

}  // namespace valence
