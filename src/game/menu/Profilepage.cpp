/*
 * Stores the player's name and picture choice in the preferences under keys that Upgradepage owns
 * and reads back for its multiplayer loading panel. The two are saved separately: a picture tap
 * writes at once, while the name is written only after passing the length test.
 */
#include "game/menu/Profilepage.h"

#include <string>

#include "engine/store/Store.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/menu/Upgradepage.h"

namespace {
// Characters of a UTF-8 string: every byte that does not continue a sequence starts one.
int characterCount(const std::string& s) {
    // "Zoé" is 4 bytes but 3 characters: the second byte of é is 0xA9, and 0xA9 & 0xC0 gives 0x80,
    // so it is skipped.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void showValidation(const lr::Ref<lr::Text>& text, bool on) {
    if (lr::Text* t = text.get()) t->gameObject().SetActive(on);
}
}  // namespace

void Profilepage::Awake() {
    gameObject().SetActive(false);
    showValidation(Validationtext, false);
}

void Profilepage::OnEnable() {
    if (lr::PlayerPrefs::HasKey(Upgradepage::Username)) gameObject().SetActive(false);
}

// The index is not range-checked here; Upgradepage falls back to the first picture when it lies
// outside its list.
void Profilepage::Selecteduserpic(int indexvalue) {
    lr::PlayerPrefs::SetInt(Upgradepage::Selecteduserpicindex, indexvalue);
}

void Profilepage::Continuebuttonclicked() {
    // Taken as typed: spaces count as characters.
    const std::string name = _Inputfieldref ? _Inputfieldref->text() : std::string();
    // A missing input field gives an empty name, which counts 0 and is refused here too.
    if (characterCount(name) < Shortestname) {
        showValidation(Validationtext, true);
        lr::Log::info("Name should contain more than 3 letters");
        return;
    }
    lr::PlayerPrefs::SetString(Upgradepage::Username, name);
    gameObject().SetActive(false);
}

const lr::OpTable* Profilepage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Profilepage>({
        {"Selecteduserpic", &Profilepage::Selecteduserpic},
        {"Continuebuttonclicked", &Profilepage::Continuebuttonclicked},
    });
    return &table;
}
