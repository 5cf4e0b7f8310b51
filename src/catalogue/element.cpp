// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/element.h"

#include <utility>

namespace valence {

// Moves the catalogue texts in; quiz fields and cell pointers keep their declared defaults.
Element::Element(int atomicNumber, std::string englishName, std::string atomicSymbol, platform::Decimal atomicWeight,
                 const valence::Category* category, int column, int row)
    : AtomicNumber(atomicNumber),
      AtomicWeight(atomicWeight),
      AtomicSymbol(std::move(atomicSymbol)),
      AtomicName(std::move(englishName)),
      Category(category) {
  // Column and Row belong to Block, so the initializer list cannot name them.
  Column = column;
  Row = row;
}

}  // namespace valence
