/*
 * Deactivates its object `Timedelay` after each enable, through a call named identically in
 * `OnEnable` and the operations table.
 */
#include "game/race/Disableit.h"

void Disableit::OnEnable() {
    Invoke("Disableitnow", Timedelay);
}

void Disableit::Disableitnow() {
    gameObject().SetActive(false);
}

const lr::OpTable* Disableit::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Disableit>({{"Disableitnow", &Disableit::Disableitnow}});
    return &table;
}
