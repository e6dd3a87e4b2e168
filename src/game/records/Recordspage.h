#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Sprite.h"

namespace lr {
class Animator;
class Image;
class RectTransform;
class Text;
}  // namespace lr

/// The rider's profile: name and picture over the personal records of every kind of race
/// ridden, one row a kind, a column a record. Opened from the main menu over it; the records
/// are read again at every opening. Main thread only.
class Recordspage : public lr::Behaviour {
  public:
    static lr::Ref<Recordspage> Obj;

    /// One kind of race's row: its title and a figure for each record, in table order.
    struct Row {
        lr::Ref<lr::GameObject> row;
        lr::Ref<lr::Text> title;
        std::vector<lr::Ref<lr::Text>> values;
    };

    lr::Ref<lr::Animator> Setanim;
    std::vector<Row> Rows;  // one for each of RecordBook::races(), in that order
    lr::Ref<lr::RectTransform> List;
    float Rowheight = 60.0f;
    lr::Ref<lr::GameObject> Emptynote;  // shown while no race has set a record
    lr::Ref<lr::Text> Ridername;
    lr::Ref<lr::Image> Riderpicture;
    std::vector<lr::SpriteRef> Pictures;  // the profile's pictures, by stored index

    void Awake() override;
    void OnDestroy() override;

    void Recordsup();
    void RecordsDown();
    /// Reads the records and the profile again.
    void Refresh();
    /// Rows showing now.
    int shownRows() const { return shown_; }

    const lr::OpTable* operations() const override;

  private:
    int shown_ = 0;
};
