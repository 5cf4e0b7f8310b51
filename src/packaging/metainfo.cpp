// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/metainfo.h"

#include <pugixml.hpp>

#include <sstream>
#include <vector>

#include "localization/ui_strings.h"
#include "packaging/desktop_entry.h"

namespace valence::packaging {
namespace {

// Fills the empty summary and description of an AppStream template with translated text and
// returns the document as a string. TranslatedMetainfo parses and checks the template, puts in one
// summary per desktop translation, then one introduction paragraph per row of kIntroductions and
// two bullet lists. The list items are the game's own menu texts: ListsFor picks a language's
// strings, ListsOf puts them in a fixed order and Plain strips the menu layout from them. An empty
// locale stands for the untranslated text, which gets no xml:lang attribute.
struct Introduction {
  std::string_view locale;
  std::string_view text;
};

// The rows also set which languages the list items get, and in which order. A locale added here
// needs a row in StringsFor as well: without one, ListsFor would give it the Arabic lists.
const Introduction kIntroductions[] = {
    {"", "Valence is a quiz game about the periodic table. Pick an answer format, a question type and a level, "
         "and answer: every answer is judged, animated and remembered."},
    {"fr", "Valence est un jeu de quiz sur le tableau périodique. Choisissez un format de réponse, un type de "
           "question et un niveau, puis répondez : chaque réponse est jugée, animée et mémorisée."},
    {"es", "Valence es un juego de preguntas sobre la tabla periódica. Elige un formato de respuesta, un tipo de "
           "pregunta y un nivel, y responde: cada respuesta se corrige, se anima y se recuerda."},
    {"pt", "Valence é um jogo de perguntas sobre a tabela periódica. Escolha um formato de resposta, um tipo de "
           "pergunta e um nível, e responda: cada resposta é avaliada, animada e lembrada."},
    {"de", "Valence ist ein Quiz über das Periodensystem. Wähle ein Antwortformat, eine Fragenart und eine Stufe "
           "und antworte: Jede Antwort wird bewertet, animiert und gespeichert."},
    {"it", "Valence è un quiz sulla tavola periodica. Scegli un formato di risposta, un tipo di domanda e un "
           "livello, e rispondi: ogni risposta viene valutata, animata e ricordata."},
    {"id", "Valence adalah permainan kuis tentang tabel periodik. Pilih format jawaban, jenis pertanyaan, dan "
           "tingkat, lalu jawab: setiap jawaban dinilai, dianimasikan, dan diingat."},
    {"ru", "Valence — викторина по периодической таблице. Выберите формат ответа, тип вопросов и уровень и "
           "отвечайте: каждый ответ проверяется, анимируется и запоминается."},
    {"zh_CN", "Valence 是一款关于元素周期表的问答游戏。选择答题方式、题型和关卡，然后作答：每个答案都会被评判、"
              "配上动画并记录下来。"},
    {"zh_TW", "Valence 是一款關於元素週期表的問答遊戲。選擇作答方式、題型和關卡，然後作答：每個答案都會被評判、"
              "配上動畫並記錄下來。"},
    {"ja", "Valence は周期表のクイズゲームです。解答形式・問題の種類・レベルを選んで答えましょう。どの答えも判定"
           "され、アニメーションで示され、記録されます。"},
    {"ko", "Valence는 주기율표 퀴즈 게임입니다. 답하는 방식, 문제 유형, 단계를 골라 답하세요. 모든 답은 채점되고, "
           "애니메이션으로 표시되며, 기록됩니다."},
    {"ar", "Valence لعبة اختبار عن الجدول الدوري. اختر طريقة الإجابة ونوع السؤال والمستوى، ثم أجب: كل إجابة "
           "تُقيَّم وتُعرض بحركة وتُحفظ."},
};

// A menu text as running text: the arrow sprite as an arrow, runs of blanks and line breaks as one space.
std::string Plain(std::string_view text, std::string_view arrow) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The sprite's number is not looked at: each closed sprite tag turns into `arrow`, so "A
    // <sprite=5> B" gives "A → B". Setting i to the '>' lets the loop step past it. A tag without
    // '>' is copied as ordinary text.
    if (text.substr(i).starts_with("<sprite=")) {
      const std::size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        out += arrow;
        i = end;
        continue;
      }
    }
    const char c = text[i];
    if (c == ' ' || c == '\n') {
      // A blank is added only after a non-blank, which drops leading blanks and shrinks runs:
      // "Name \n x" becomes "Name x". The loop below removes the one blank that can remain at the
      // end.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The texts of both bullet lists in one language. Position is what ties translations together:
// item i means the same thing in each language.
struct Lists {
  std::vector<std::string> formats, questions;
};

template <class Fields, class Text>
Lists ListsOf(const Fields& s, Text text) {
  // A template because the Arabic table holds ArabicText where the others hold plain text, though
  // the field names agree. Since all languages pass through this one list of fields, their items
  // line up and have equal counts, 3 formats and 8 questions.
  return {{text(s.findElementsCategory), text(s.multipleChoiceCategory), text(s.textInputCategory)},
          {text(s.nameToAtomicNumber), text(s.nameToAtomicSymbol), text(s.nameToAtomicWeight),
           text(s.atomicNumberToName), text(s.atomicSymbolToName), text(s.atomicWeightToName),
           text(s.atomicWeightToAtomicSymbol), text(s.atomicNumberToAtomicSymbol)}};
}

// Returns null for a locale without a row, which ListsFor takes to mean Arabic.
const UiStrings* StringsFor(std::string_view locale) {
  static const struct {
    std::string_view locale;
    const UiStrings* strings;
  } kStrings[] = {{"", &ui_strings::english},
                  {"fr", &ui_strings::french},
                  {"es", &ui_strings::spanish},
                  {"pt", &ui_strings::portuguese},
                  {"de", &ui_strings::german},
                  {"it", &ui_strings::italian},
                  {"id", &ui_strings::indonesian},
                  {"ru", &ui_strings::russian},
                  {"zh_CN", &ui_strings::chineseSimplified},
                  {"zh_TW", &ui_strings::chineseTraditional},
                  {"ja", &ui_strings::japanese},
                  {"ko", &ui_strings::korean}};
  for (const auto& s : kStrings) {
    if (s.locale == locale) return s.strings;
  }
  return nullptr;
}

Lists ListsFor(std::string_view locale) {
  if (const UiStrings* strings = StringsFor(locale)) {
    return ListsOf(*strings, [](std::string_view t) { return Plain(t, "→"); });
  }
  // The Arabic parts are logical text laid out right to left: "A <arrow> B" reads B, then A.
  return ListsOf(ui_strings::arabic, [](const ArabicText& t) {
    // An empty second part means a text without an arrow, so the first part stands alone.
    return t.second.empty() ? Plain(t.first, "←") : Plain(t.second, "←") + " ← " + Plain(t.first, "←");
  });
}

// Appends when `before` is a null node, otherwise inserts in front of it. pugixml copies the
// strings it is given, so the temporary std::string for the locale may die at the end of its
// statement.
pugi::xml_node Add(pugi::xml_node parent, pugi::xml_node before, const char* name, std::string_view locale,
                   const std::string& text) {
  pugi::xml_node node = before ? parent.insert_child_before(name, before) : parent.append_child(name);
  if (!locale.empty()) node.append_attribute("xml:lang") = std::string(locale).c_str();
  node.text() = text.c_str();
  return node;
}

}  // namespace

std::string TranslatedMetainfo(std::string_view untranslated, std::string* error) {
  pugi::xml_document doc;
  // parse_default drops comments and the XML declaration; the two extra flags carry them through
  // to the result.
  if (!doc.load_buffer(untranslated.data(), untranslated.size(), pugi::parse_default | pugi::parse_comments |
                                                                     pugi::parse_declaration)) {
    if (error) *error = "the metadata template is not XML";
    return {};
  }
  pugi::xml_node component = doc.child("component");
  pugi::xml_node summary = component.child("summary");
  pugi::xml_node description = component.child("description");
  // Content already present is refused, as the new nodes would end up beside it. Blank space alone
  // between the tags does not count, because parse_default discards it, but a comment does.
  if (!summary || !description || summary.first_child() || description.first_child()) {
    if (error) *error = "the metadata template needs an empty <summary/> and <description/>";
    return {};
  }
  // An empty list signals failure here, with the reason already passed on through `error`.
  const std::vector<DesktopTexts> desktop = DesktopTranslations(error);
  if (desktop.empty()) return {};
  // The neighbour has to be fetched before the summary is removed, as the removed node's handle
  // can no longer be used. Inserting each translation in front of the same neighbour keeps them in
  // table order at the old place; if the summary was the last child, `after` is null and Add
  // appends.
  const pugi::xml_node after = summary.next_sibling();
  component.remove_child(summary);
  for (const DesktopTexts& t : desktop) Add(component, after, "summary", t.locale, t.comment);

  for (const Introduction& intro : kIntroductions) Add(description, {}, "p", intro.locale, std::string(intro.text));
  // Pointers to members let the same loops build both lists, formats first.
  for (auto list : {&Lists::formats, &Lists::questions}) {
    pugi::xml_node ul = description.append_child("ul");
    const std::size_t items = (ListsFor("").*list).size();
    for (std::size_t i = 0; i < items; ++i) {
      // The translations of one item stand next to each other before the next item starts. With 13
      // rows in kIntroductions the first list gets 3 x 13 = 39 <li> elements and the second 8 x 13
      // = 104.
      for (const Introduction& intro : kIntroductions) Add(ul, {}, "li", intro.locale, (ListsFor(intro.locale).*list)[i]);
    }
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

}  // namespace valence::packaging
