// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/periodic_table.h"

#include <array>
#include <string_view>

#include "platform/core/decimal.h"

namespace valence {
namespace {

using platform::Decimal;

// Weights are checked while compiling: a malformed literal does not build.
consteval Decimal Weight(std::string_view text) { return Decimal::Parse(text).value(); }

// One line of the built-in catalogue, made only of values the compiler can work out, so the whole
// table is a constant. InitializeElements turns each row into an Element that owns its texts and
// points to a category of the running table.
struct ElementRow {
  // Rows must stay in ascending order without gaps: InitializeElements copies them as they come,
  // and later code finds element Z at index Z - 1.
  int atomicNumber;
  // A view of a string literal, which lives as long as the program; the Element gets its own copy.
  std::string_view symbol;
  // Becomes AtomicName. A further accepted spelling does not fit in the row and is added after the
  // elements are built, as for aluminium.
  std::string_view englishName;
  // A row with zero here needs an entry in kMassNumbers, or its element keeps the mass number -1
  // and has neither figure to show.
  Decimal weight;  // zero: no standard weight, the mass number stands for it
  // Names a member of PeriodicTable without needing an object, which lets the table be constant;
  // `this->*` later picks that member in the table being filled.
  Category PeriodicTable::*category;
  // In rows 8 and 9 the column follows from the atomic number: Z - 54 in row 8 (cerium 58 in
  // column 4, lutetium 71 in column 17) and Z - 86 in row 9 (thorium 90 in column 4, lawrencium
  // 103 in column 17).
  int column;
  // Not the period for the elements set apart below: cerium has 8 here though lanthanum, just
  // before it, has 6. No two elements may share a column and row, as each pair is one cell of the
  // grid.
  int row;
};

// Lanthanum and actinium stand in the main body; cerium to lutetium and thorium to lawrencium fill
// rows 8 and 9.
constexpr std::array<ElementRow, 118> kElementRows{{
    {1, "H", "Hydrogen", Weight("1.008"), &PeriodicTable::ReactiveNonMetal, 1, 1},
    {2, "He", "Helium", Weight("4.002602"), &PeriodicTable::NobleGas, 18, 1},
    {3, "Li", "Lithium", Weight("6.941"), &PeriodicTable::AlkaliMetal, 1, 2},
    {4, "Be", "Beryllium", Weight("9.0121831"), &PeriodicTable::AlkalineEarthMetal, 2, 2},
    {5, "B", "Boron", Weight("10.81"), &PeriodicTable::Metalloid, 13, 2},
    {6, "C", "Carbon", Weight("12.011"), &PeriodicTable::ReactiveNonMetal, 14, 2},
    {7, "N", "Nitrogen", Weight("14.007"), &PeriodicTable::ReactiveNonMetal, 15, 2},
    {8, "O", "Oxygen", Weight("15.999"), &PeriodicTable::ReactiveNonMetal, 16, 2},
    {9, "F", "Fluorine", Weight("18.998403163"), &PeriodicTable::ReactiveNonMetal, 17, 2},
    {10, "Ne", "Neon", Weight("20.1797"), &PeriodicTable::NobleGas, 18, 2},
    {11, "Na", "Sodium", Weight("22.98976928"), &PeriodicTable::AlkaliMetal, 1, 3},
    {12, "Mg", "Magnesium", Weight("24.305"), &PeriodicTable::AlkalineEarthMetal, 2, 3},
    {13, "Al", "Aluminium", Weight("26.9815384"), &PeriodicTable::PostTransitionMetal, 13, 3},
    {14, "Si", "Silicon", Weight("28.085"), &PeriodicTable::Metalloid, 14, 3},
    {15, "P", "Phosphorus", Weight("30.973761998"), &PeriodicTable::ReactiveNonMetal, 15, 3},
    {16, "S", "Sulfur", Weight("32.06"), &PeriodicTable::ReactiveNonMetal, 16, 3},
    {17, "Cl", "Chlorine", Weight("35.45"), &PeriodicTable::ReactiveNonMetal, 17, 3},
    {18, "Ar", "Argon", Weight("39.948"), &PeriodicTable::NobleGas, 18, 3},
    {19, "K", "Potassium", Weight("39.0983"), &PeriodicTable::AlkaliMetal, 1, 4},
    {20, "Ca", "Calcium", Weight("40.078"), &PeriodicTable::AlkalineEarthMetal, 2, 4},
    {21, "Sc", "Scandium", Weight("44.955908"), &PeriodicTable::TransitionMetal, 3, 4},
    {22, "Ti", "Titanium", Weight("47.867"), &PeriodicTable::TransitionMetal, 4, 4},
    {23, "V", "Vanadium", Weight("50.9415"), &PeriodicTable::TransitionMetal, 5, 4},
    {24, "Cr", "Chromium", Weight("51.9961"), &PeriodicTable::TransitionMetal, 6, 4},
    {25, "Mn", "Manganese", Weight("54.938043"), &PeriodicTable::TransitionMetal, 7, 4},
    {26, "Fe", "Iron", Weight("55.845"), &PeriodicTable::TransitionMetal, 8, 4},
    {27, "Co", "Cobalt", Weight("58.933194"), &PeriodicTable::TransitionMetal, 9, 4},
    {28, "Ni", "Nickel", Weight("58.6934"), &PeriodicTable::TransitionMetal, 10, 4},
    {29, "Cu", "Copper", Weight("63.546"), &PeriodicTable::TransitionMetal, 11, 4},
    {30, "Zn", "Zinc", Weight("65.38"), &PeriodicTable::TransitionMetal, 12, 4},
    {31, "Ga", "Gallium", Weight("69.723"), &PeriodicTable::PostTransitionMetal, 13, 4},
    {32, "Ge", "Germanium", Weight("72.630"), &PeriodicTable::Metalloid, 14, 4},
    {33, "As", "Arsenic", Weight("74.921595"), &PeriodicTable::Metalloid, 15, 4},
    {34, "Se", "Selenium", Weight("78.971"), &PeriodicTable::ReactiveNonMetal, 16, 4},
    {35, "Br", "Bromine", Weight("79.904"), &PeriodicTable::ReactiveNonMetal, 17, 4},
    {36, "Kr", "Krypton", Weight("83.798"), &PeriodicTable::NobleGas, 18, 4},
    {37, "Rb", "Rubidium", Weight("85.4678"), &PeriodicTable::AlkaliMetal, 1, 5},
    {38, "Sr", "Strontium", Weight("87.62"), &PeriodicTable::AlkalineEarthMetal, 2, 5},
    {39, "Y", "Yttrium", Weight("88.90584"), &PeriodicTable::TransitionMetal, 3, 5},
    {40, "Zr", "Zirconium", Weight("91.224"), &PeriodicTable::TransitionMetal, 4, 5},
    {41, "Nb", "Niobium", Weight("92.90637"), &PeriodicTable::TransitionMetal, 5, 5},
    {42, "Mo", "Molybdenum", Weight("95.95"), &PeriodicTable::TransitionMetal, 6, 5},
    {43, "Tc", "Technetium", Weight("0"), &PeriodicTable::TransitionMetal, 7, 5},
    {44, "Ru", "Ruthenium", Weight("101.07"), &PeriodicTable::TransitionMetal, 8, 5},
    {45, "Rh", "Rhodium", Weight("102.90549"), &PeriodicTable::TransitionMetal, 9, 5},
    {46, "Pd", "Palladium", Weight("106.42"), &PeriodicTable::TransitionMetal, 10, 5},
    {47, "Ag", "Silver", Weight("107.8682"), &PeriodicTable::TransitionMetal, 11, 5},
    {48, "Cd", "Cadmium", Weight("112.414"), &PeriodicTable::TransitionMetal, 12, 5},
    {49, "In", "Indium", Weight("114.818"), &PeriodicTable::PostTransitionMetal, 13, 5},
    {50, "Sn", "Tin", Weight("118.710"), &PeriodicTable::PostTransitionMetal, 14, 5},
    {51, "Sb", "Antimony", Weight("121.760"), &PeriodicTable::Metalloid, 15, 5},
    {52, "Te", "Tellurium", Weight("127.60"), &PeriodicTable::Metalloid, 16, 5},
    {53, "I", "Iodine", Weight("126.90447"), &PeriodicTable::ReactiveNonMetal, 17, 5},
    {54, "Xe", "Xenon", Weight("131.293"), &PeriodicTable::NobleGas, 18, 5},
    {55, "Cs", "Cesium", Weight("132.90545196"), &PeriodicTable::AlkaliMetal, 1, 6},
    {56, "Ba", "Barium", Weight("137.327"), &PeriodicTable::AlkalineEarthMetal, 2, 6},
    {57, "La", "Lanthanum", Weight("138.90547"), &PeriodicTable::Lanthanoid, 3, 6},
    {58, "Ce", "Cerium", Weight("140.116"), &PeriodicTable::Lanthanoid, 4, 8},
    {59, "Pr", "Praseodymium", Weight("140.90766"), &PeriodicTable::Lanthanoid, 5, 8},
    {60, "Nd", "Neodymium", Weight("144.242"), &PeriodicTable::Lanthanoid, 6, 8},
    {61, "Pm", "Promethium", Weight("0"), &PeriodicTable::Lanthanoid, 7, 8},
    {62, "Sm", "Samarium", Weight("150.36"), &PeriodicTable::Lanthanoid, 8, 8},
    {63, "Eu", "Europium", Weight("151.964"), &PeriodicTable::Lanthanoid, 9, 8},
    {64, "Gd", "Gadolinium", Weight("157.25"), &PeriodicTable::Lanthanoid, 10, 8},
    {65, "Tb", "Terbium", Weight("158.925354"), &PeriodicTable::Lanthanoid, 11, 8},
    {66, "Dy", "Dysprosium", Weight("162.500"), &PeriodicTable::Lanthanoid, 12, 8},
    {67, "Ho", "Holmium", Weight("164.930328"), &PeriodicTable::Lanthanoid, 13, 8},
    {68, "Er", "Erbium", Weight("167.259"), &PeriodicTable::Lanthanoid, 14, 8},
    {69, "Tm", "Thulium", Weight("168.934218"), &PeriodicTable::Lanthanoid, 15, 8},
    {70, "Yb", "Ytterbium", Weight("173.045"), &PeriodicTable::Lanthanoid, 16, 8},
    {71, "Lu", "Lutetium", Weight("174.9668"), &PeriodicTable::Lanthanoid, 17, 8},
    {72, "Hf", "Hafnium", Weight("178.49"), &PeriodicTable::TransitionMetal, 4, 6},
    {73, "Ta", "Tantalum", Weight("180.94788"), &PeriodicTable::TransitionMetal, 5, 6},
    {74, "W", "Tungsten", Weight("183.84"), &PeriodicTable::TransitionMetal, 6, 6},
    {75, "Re", "Rhenium", Weight("186.207"), &PeriodicTable::TransitionMetal, 7, 6},
    {76, "Os", "Osmium", Weight("190.23"), &PeriodicTable::TransitionMetal, 8, 6},
    {77, "Ir", "Iridium", Weight("192.217"), &PeriodicTable::TransitionMetal, 9, 6},
    {78, "Pt", "Platinum", Weight("195.084"), &PeriodicTable::TransitionMetal, 10, 6},
    {79, "Au", "Gold", Weight("196.966570"), &PeriodicTable::TransitionMetal, 11, 6},
    {80, "Hg", "Mercury", Weight("200.592"), &PeriodicTable::TransitionMetal, 12, 6},
    {81, "Tl", "Thallium", Weight("204.38"), &PeriodicTable::PostTransitionMetal, 13, 6},
    {82, "Pb", "Lead", Weight("207.2"), &PeriodicTable::PostTransitionMetal, 14, 6},
    {83, "Bi", "Bismuth", Weight("208.98040"), &PeriodicTable::PostTransitionMetal, 15, 6},
    {84, "Po", "Polonium", Weight("0"), &PeriodicTable::PostTransitionMetal, 16, 6},
    {85, "At", "Astatine", Weight("0"), &PeriodicTable::Metalloid, 17, 6},
    {86, "Rn", "Radon", Weight("0"), &PeriodicTable::NobleGas, 18, 6},
    {87, "Fr", "Francium", Weight("0"), &PeriodicTable::AlkaliMetal, 1, 7},
    {88, "Ra", "Radium", Weight("0"), &PeriodicTable::AlkalineEarthMetal, 2, 7},
    {89, "Ac", "Actinium", Weight("0"), &PeriodicTable::Actinoid, 3, 7},
    {90, "Th", "Thorium", Weight("232.0377"), &PeriodicTable::Actinoid, 4, 9},
    {91, "Pa", "Protactinium", Weight("231.03588"), &PeriodicTable::Actinoid, 5, 9},
    {92, "U", "Uranium", Weight("238.02891"), &PeriodicTable::Actinoid, 6, 9},
    {93, "Np", "Neptunium", Weight("0"), &PeriodicTable::Actinoid, 7, 9},
    {94, "Pu", "Plutonium", Weight("0"), &PeriodicTable::Actinoid, 8, 9},
    {95, "Am", "Americium", Weight("0"), &PeriodicTable::Actinoid, 9, 9},
    {96, "Cm", "Curium", Weight("0"), &PeriodicTable::Actinoid, 10, 9},
    {97, "Bk", "Berkelium", Weight("0"), &PeriodicTable::Actinoid, 11, 9},
    {98, "Cf", "Californium", Weight("0"), &PeriodicTable::Actinoid, 12, 9},
    {99, "Es", "Einsteinium", Weight("0"), &PeriodicTable::Actinoid, 13, 9},
    {100, "Fm", "Fermium", Weight("0"), &PeriodicTable::Actinoid, 14, 9},
    {101, "Md", "Mendelevium", Weight("0"), &PeriodicTable::Actinoid, 15, 9},
    {102, "No", "Nobelium", Weight("0"), &PeriodicTable::Actinoid, 16, 9},
    {103, "Lr", "Lawrencium", Weight("0"), &PeriodicTable::Actinoid, 17, 9},
    {104, "Rf", "Rutherfordium", Weight("0"), &PeriodicTable::TransitionMetal, 4, 7},
    {105, "Db", "Dubnium", Weight("0"), &PeriodicTable::TransitionMetal, 5, 7},
    {106, "Sg", "Seaborgium", Weight("0"), &PeriodicTable::TransitionMetal, 6, 7},
    {107, "Bh", "Bohrium", Weight("0"), &PeriodicTable::TransitionMetal, 7, 7},
    {108, "Hs", "Hassium", Weight("0"), &PeriodicTable::TransitionMetal, 8, 7},
    {109, "Mt", "Meitnerium", Weight("0"), &PeriodicTable::Unclassified, 9, 7},
    {110, "Ds", "Darmstadtium", Weight("0"), &PeriodicTable::Unclassified, 10, 7},
    {111, "Rg", "Roentgenium", Weight("0"), &PeriodicTable::Unclassified, 11, 7},
    {112, "Cn", "Copernicium", Weight("0"), &PeriodicTable::TransitionMetal, 12, 7},
    {113, "Nh", "Nihonium", Weight("0"), &PeriodicTable::Unclassified, 13, 7},
    {114, "Fl", "Flerovium", Weight("0"), &PeriodicTable::Unclassified, 14, 7},
    {115, "Mc", "Moscovium", Weight("0"), &PeriodicTable::Unclassified, 15, 7},
    {116, "Lv", "Livermorium", Weight("0"), &PeriodicTable::Unclassified, 16, 7},
    {117, "Ts", "Tennessine", Weight("0"), &PeriodicTable::Unclassified, 17, 7},
    {118, "Og", "Oganesson", Weight("0"), &PeriodicTable::Unclassified, 18, 7},
}};

// Kept apart from ElementRow so that only elements without a standard weight need an entry; the
// others keep the -1 that Element starts with.
struct MassNumberRow {
  // The key, counted from 1. It is turned into an index by taking 1 away, so it must lie within
  // 1..118.
  int atomicNumber;
  int massNumber;
};

// These are exactly the 34 elements whose weight in kElementRows is zero: 43, 61, 84 to 89 and 93
// to 118. Uranium (92) has a weight and so no entry. Change both tables together. The array size
// must equal the number of entries, since a spare slot would be filled with atomic number 0, which
// gives no valid index.
constexpr std::array<MassNumberRow, 34> kMassNumbers{{
    {43, 98}, {61, 145}, {84, 209}, {85, 210}, {86, 222}, {87, 223},
    {88, 226}, {89, 227}, {93, 237}, {94, 244}, {95, 243}, {96, 247},
    {97, 247}, {98, 251}, {99, 252}, {100, 257}, {101, 258}, {102, 259},
    {103, 266}, {104, 267}, {105, 268}, {106, 269}, {107, 270}, {108, 270},
    {109, 278}, {110, 281}, {111, 282}, {112, 285}, {113, 286}, {114, 289},
    {115, 290}, {116, 293}, {117, 294}, {118, 294},
}};

// Ties a category to its colours by member pointer, so the colour table can be constant and serve
// whichever PeriodicTable is being set up.
struct CategoryColors {
  Category PeriodicTable::*category;
  // Same order as Category::BoxColors, into which it is copied whole: taking part, answer
  // feedback, not taking part.
  std::array<platform::Color, 3> boxColors;
};

}  // namespace

// Resets the ten categories in place and then colours them. Elements hold the addresses of these
// members, not copies, so running this again keeps their links valid and changes only what they
// point to.
void PeriodicTable::InitializeCategories() {
  // The members are listed by hand, as C++ offers no loop over them here. A new category has to be
  // added to this list and to the colour table below.
  for (Category PeriodicTable::*category :
       {&PeriodicTable::AlkaliMetal, &PeriodicTable::AlkalineEarthMetal, &PeriodicTable::Lanthanoid,
        &PeriodicTable::Actinoid, &PeriodicTable::TransitionMetal, &PeriodicTable::PostTransitionMetal,
        &PeriodicTable::Metalloid, &PeriodicTable::ReactiveNonMetal, &PeriodicTable::NobleGas,
        &PeriodicTable::Unclassified}) {
    // Assigns to the existing member, so its address, by which categories are compared, stays the
    // same.
    this->*category = Category{};
  }
  // Has to come after the loop, which would otherwise wipe the colours just set.
  InitializeCategoryBoxColors();
}

// Overwrites only the colours, so it can also run by itself without disturbing the elements that
// point to the categories.
void PeriodicTable::InitializeCategoryBoxColors() {
  // In every entry the second colour is lower than the first in red, green and blue, and the third
  // is higher: Unclassified goes from 0.9 down to 0.7 for feedback and up to 0.945, 0.945, 0.925
  // when faded. Keep that order, or the three cell states swap their looks. The array size must
  // match the entries, as a spare slot would hold a null member pointer.
  static constexpr std::array<CategoryColors, 10> kColors{{
      {&PeriodicTable::AlkaliMetal,
       {{{0.976f, 0.824f, 0.816f, 1}, {0.93f, 0.438f, 0.492f, 1}, {0.984f, 0.91f, 0.886f, 1}}}},
      {&PeriodicTable::AlkalineEarthMetal,
       {{{0.961f, 0.879f, 0.789f, 1}, {0.902f, 0.621f, 0.418f, 1}, {0.976f, 0.937f, 0.871f, 1}}}},
      {&PeriodicTable::Lanthanoid,
       {{{0.98f, 0.922f, 0.891f, 1}, {0.961f, 0.762f, 0.754f, 1}, {0.984f, 0.957f, 0.922f, 1}}}},
      {&PeriodicTable::Actinoid,
       {{{0.965f, 0.871f, 0.895f, 1}, {0.906f, 0.602f, 0.766f, 1}, {0.98f, 0.933f, 0.925f, 1}}}},
      {&PeriodicTable::TransitionMetal,
       {{{0.965f, 0.926f, 0.797f, 1}, {0.906f, 0.781f, 0.434f, 1}, {0.98f, 0.961f, 0.875f, 1}}}},
      {&PeriodicTable::PostTransitionMetal,
       {{{0.902f, 0.941f, 0.852f, 1}, {0.695f, 0.828f, 0.621f, 1}, {0.949f, 0.965f, 0.902f, 1}}}},
      {&PeriodicTable::Metalloid,
       {{{0.902f, 0.949f, 0.934f, 1}, {0.695f, 0.863f, 0.898f, 1}, {0.949f, 0.969f, 0.945f, 1}}}},
      {&PeriodicTable::ReactiveNonMetal,
       {{{0.852f, 0.895f, 0.914f, 1}, {0.531f, 0.68f, 0.832f, 1}, {0.922f, 0.945f, 0.933f, 1}}}},
      {&PeriodicTable::NobleGas,
       {{{0.898f, 0.863f, 0.871f, 1}, {0.691f, 0.566f, 0.691f, 1}, {0.945f, 0.929f, 0.914f, 1}}}},
      {&PeriodicTable::Unclassified,
       {{{0.9f, 0.9f, 0.9f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.945f, 0.945f, 0.925f, 1}}}},
  }};
  // The parentheses are needed because `.` binds tighter than `->*`: the category must be picked
  // from this table before its BoxColors is reached.
  for (const CategoryColors& entry : kColors) (this->*entry.category).BoxColors = entry.boxColors;
}

// Builds the full list aside and then swaps it in as a whole. Running it again replaces the
// elements, and with them their quiz fields, cell pointers and mass numbers, so
// InitializeMassNumbers has to follow it each time.
void PeriodicTable::InitializeElements() {
  std::vector<Element> elements;
  // Room for all 118 at once, so the vector does not regrow and move finished elements while it
  // fills.
  elements.reserve(kElementRows.size());
  for (const ElementRow& r : kElementRows) {
    // The constructor takes the name before the symbol, the reverse of the row's order; both are
    // strings, so a swap would still compile. The category is passed as the address of a member of
    // this very object, so the elements depend on this table staying where it is.
    elements.emplace_back(r.atomicNumber, std::string(r.englishName), std::string(r.symbol), r.weight,
                          &(this->*r.category), r.column, r.row);
  }
  Elements = std::move(elements);
  // Index 12 is atomic number 13, whose row says "Aluminium"; this adds the American form under
  // the language name "English". It must follow the assignment above, which supplies the element.
  Elements[13 - 1].AlternativeAtomicNames.emplace("English", "Aluminum");
}

// Fills in the mass number for elements without a standard weight and leaves the rest at -1. It
// changes the elements in place, so they must have been built first.
void PeriodicTable::InitializeMassNumbers() {
  // With the list not yet built, or of another length, nothing is written and no error is raised.
  // Past this check the highest index used below, 117, is within the list.
  if (Elements.size() != kElementRows.size()) return;
  for (const MassNumberRow& m : kMassNumbers) {
    // Entry {43, 98} sets the mass number at index 42, technetium. This relies on the list still
    // being in order of atomic number, as no element's own number is checked.
    Elements[static_cast<std::size_t>(m.atomicNumber - 1)].MassNumber = m.massNumber;
  }
}

}  // namespace valence
