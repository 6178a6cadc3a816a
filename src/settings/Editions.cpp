// The edition of an item index and the key of an edition.
#include "settings/Editions.h"

namespace morvasket {

Edition EditionOfItemIndex(int itemIndex) {
    return itemIndex == 0 ? Edition::Edition35 : Edition::EditionSoD;
}

const char* EditionKey(Edition edition) {
    return edition == Edition::Edition35 ? EditionKey35 : EditionKeySoD;
}

}  // namespace morvasket
