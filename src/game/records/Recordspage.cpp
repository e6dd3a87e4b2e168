/*
 * Fills the records page from RecordBook and from the player's stored name and picture. Awake
 * registers the page and hides it; Recordsup shows it, triggers its animation and calls Refresh,
 * which rereads every value, so records beaten since the last visit appear. Refresh walks the rows
 * and the kinds of race in step, hides rows without a record and closes up the others.
 */
#include "game/records/Recordspage.h"

#include "engine/anim/Animator.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menu/Upgradepage.h"
#include "game/records/RecordBook.h"

lr::Ref<Recordspage> Recordspage::Obj;

void Recordspage::Awake() {
    Obj = this;
    gameObject().SetActive(false);
}

void Recordspage::OnDestroy() {
    if (Obj.get() == this) Obj.reset();
}

void Recordspage::Recordsup() {
    gameObject().SetActive(true);
    if (lr::Animator* a = Setanim.get()) a->SetTrigger("Setin");
    Refresh();
}

void Recordspage::RecordsDown() {
    gameObject().SetActive(false);
}

void Recordspage::Refresh() {
    if (lr::Text* t = Ridername.get()) {
        const std::string name = lr::PlayerPrefs::GetString(Upgradepage::Username);
        t->text = name.empty() ? "RIDER" : name;
    }
    if (lr::Image* img = Riderpicture.get(); img && !Pictures.empty()) {
        // A stored index below 0 or past the list falls back to the first picture.
        const int k = lr::PlayerPrefs::GetInt(Upgradepage::Selecteduserpicindex, 0);
        img->sprite =
            Pictures[k >= 0 && static_cast<size_t>(k) < Pictures.size() ? static_cast<size_t>(k) : 0];
    }
    const std::vector<std::string> races = RecordBook::races();
    const auto& records = RecordBook::records();
    shown_ = 0;
    // Row i belongs to race i, so the rows must be set up in the order of races(); whichever list
    // is shorter ends the loop.
    for (size_t i = 0; i < Rows.size() && i < races.size(); ++i) {
        Row& row = Rows[i];
        bool any = false;
        for (size_t k = 0; k < records.size(); ++k) {
            const int32_t v = RecordBook::best(races[i], records[k]);
            // Counted even for a record with no text column, so such a record still keeps its row
            // visible.
            any = any || v > 0;
            if (k < row.values.size())
                if (lr::Text* t = row.values[k].get()) t->text = v > 0 ? std::to_string(v) : "\u2014";
        }
        if (lr::Text* t = row.title.get()) t->text = RecordBook::raceTitle(races[i]);
        lr::GameObject* g = row.row.get();
        // A row without an object takes no place in the stack.
        if (!g) continue;
        g->SetActive(any);
        if (!any) continue;
        // Ridden kinds stack from the top of the list, in the table's order.
        if (auto* rt = g->GetComponent<lr::RectTransform>())
            rt->setAnchoredPosition(lr::Vec2(0.0f, -Rowheight * (static_cast<float>(shown_) + 0.5f)));
        // Only visible rows count, so hidden ones leave no hole: with a row height of 80 the first
        // sits at -40 and the second at -120.
        ++shown_;
    }
    if (lr::RectTransform* list = List.get()) list->sizeDelta.y = Rowheight * static_cast<float>(shown_);
    if (lr::GameObject* note = Emptynote.get()) note->SetActive(shown_ == 0);
}

const lr::OpTable* Recordspage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Recordspage>({
        {"Recordsup", &Recordspage::Recordsup},
        {"RecordsDown", &Recordspage::RecordsDown},
    });
    return &table;
}
