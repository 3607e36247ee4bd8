/*
 * A row of tool buttons that move through, edit and save a bound data set, each enabled according
 * to the data set's state. The constructor makes one button per entry of kLooks, hidden until
 * setVisibleButtons lists it, and routes its click to run. The data link calls updateButtons on
 * every change except ControlsDisabled, so the enabled states follow the data set. run checks the
 * same enable rule again, has a focused DBEdit on the same data set write its typed text first,
 * asks the delete question, performs the action under store::guarded and emits clicked only on
 * success.
 */
#include "ui/dbnavigator.h"

#include "ui/dbedit.h"
#include "ui/qt_messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <optional>

namespace ui {

using store::DataSetState;

namespace {

// The moving and saving buttons show the style's own icons (a font glyph such as "first" is
// missing from many desktops' fonts); the others a plain character every font has.
struct ButtonLook {
    NavButton button;
    // When set, the style's icon is shown and text is not used.
    std::optional<QStyle::StandardPixmap> icon;
    const char* text;
    const char* hint;
};

// The order of the entries is the order of the buttons from left to right.
const ButtonLook kLooks[] = {
    {NavButton::First, QStyle::SP_MediaSkipBackward, "|<", "Első rekord"},
    {NavButton::Prior, QStyle::SP_ArrowLeft, "<", "Előző rekord"},
    {NavButton::Next, QStyle::SP_ArrowRight, ">", "Következő rekord"},
    {NavButton::Last, QStyle::SP_MediaSkipForward, ">|", "Utolsó rekord"},
    {NavButton::Insert, std::nullopt, "+", "Rekord beszúrása"},
    {NavButton::Delete, std::nullopt, "-", "Rekord törlése"},
    {NavButton::Edit, std::nullopt, "\u25B2", "Rekord szerkesztése"},
    {NavButton::Post, QStyle::SP_DialogApplyButton, "\u2714", "Mentés"},
    {NavButton::Cancel, QStyle::SP_DialogCancelButton, "\u2716", "Szerkesztés elvetése"},
    {NavButton::Refresh, QStyle::SP_BrowserReload, "\u21BB", "Frissítés"},
};

} // namespace

DBNavigator::DBNavigator(QWidget* parent)
    : QWidget(parent), link_([this](DataLink::Change c) {
          if (c != DataLink::Change::ControlsDisabled) {
              updateButtons();
          }
      }) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (const auto& look : kLooks) {
        auto* b = new QToolButton(this);
        if (look.icon) {
            b->setIcon(style()->standardIcon(*look.icon, nullptr, b));
        } else {
            b->setText(QString::fromUtf8(look.text));
        }
        b->setToolTip(QString::fromUtf8(look.hint));
        b->setAccessibleName(QString::fromUtf8(look.hint));
        // Without focus the button leaves the focus on a bound edit, so run still finds it as the
        // focus widget and can write its typed text.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setMinimumWidth(26);
        // Each button stays hidden until setVisibleButtons lists it.
        b->hide();
        lay->addWidget(b);
        const NavButton which = look.button;
        connect(b, &QToolButton::clicked, this, [this, which] { run(which); });
        buttons_[which] = b;
    }
    // The stretch keeps the buttons packed to the left.
    lay->addStretch(1);
    updateButtons();
}

DBNavigator::DBNavigator(std::vector<NavButton> buttons, QWidget* parent) : DBNavigator(parent) {
    setVisibleButtons(buttons);
}

DBNavigator::~DBNavigator() = default;

store::Messages& DBNavigator::messages() const {
    return messages_ ? *messages_ : defaultMessages();
}

// Buttons not in the list are hidden; an empty list hides all of them.
void DBNavigator::setVisibleButtons(const std::vector<NavButton>& buttons) {
    shown_ = buttons;
    for (auto& [which, b] : buttons_) {
        b->setVisible(std::find(shown_.begin(), shown_.end(), which) != shown_.end());
    }
}

void DBNavigator::setDataSet(store::DataSet* ds) {
    link_.setDataSet(ds);
    updateButtons();
}

QToolButton* DBNavigator::button(NavButton b) const {
    return buttons_.at(b);
}

bool DBNavigator::isButtonEnabled(NavButton b) const {
    store::DataSet* ds = link_.dataSet();
    if (!ds || !ds->active()) {
        return false;
    }
    const DataSetState st = ds->state();
    const bool editing = st == DataSetState::Edit || st == DataSetState::Insert;
    const bool empty = ds->rowCount() == 0;
    switch (b) {
    case NavButton::First:
    case NavButton::Prior:
        // First and Prior are off at the first record, and Next and Last at the last one.
        return !empty && !ds->bof();
    case NavButton::Next:
    case NavButton::Last:
        return !empty && !ds->eof();
    case NavButton::Insert:
        return ds->canModify();
    case NavButton::Delete:
        return ds->canModify() && !empty;
    case NavButton::Edit:
        // Insert stays enabled while editing; Edit does not.
        return ds->canModify() && !editing;
    case NavButton::Post:
    case NavButton::Cancel:
        return editing;
    case NavButton::Refresh:
        return true;
    }
    return false;
}

void DBNavigator::updateButtons() {
    for (auto& [which, b] : buttons_) {
        b->setEnabled(isButtonEnabled(which));
    }
}

bool DBNavigator::run(NavButton b) {
    store::DataSet* ds = link_.dataSet();
    // The rule is checked again, so a call from code or a button whose state is out of date is
    // refused the same way.
    if (!isButtonEnabled(b)) {
        return false;
    }
    // a bound edit holding a typed text writes it before the record moves or is posted
    if (auto* edit = qobject_cast<DBEdit*>(QApplication::focusWidget())) {
        // Cancel skips the write, so the typed text is dropped with the edit; a refused write
        // stops the action.
        if (edit->dataSet() == ds && b != NavButton::Cancel && !edit->writeBack()) {
            return false;
        }
    }
    // The question is asked only when one is set; answering no leaves the record.
    if (b == NavButton::Delete && !deleteQuestion_.empty() && !messages().yesNo(deleteQuestion_)) {
        return false;
    }
    // guarded reports an error through the messages and returns false instead of letting it
    // propagate.
    const bool ok = store::guarded(messages(), [&] {
        switch (b) {
        case NavButton::First:
            ds->first();
            break;
        case NavButton::Prior:
            ds->prior();
            break;
        case NavButton::Next:
            ds->next();
            break;
        case NavButton::Last:
            ds->last();
            break;
        case NavButton::Insert:
            ds->insert();
            break;
        case NavButton::Delete:
            ds->deleteRecord();
            break;
        case NavButton::Edit:
            ds->edit();
            break;
        case NavButton::Post:
            ds->post();
            break;
        case NavButton::Cancel:
            ds->cancel();
            break;
        case NavButton::Refresh:
            ds->refresh();
            break;
        }
    });
    // The buttons are updated after both outcomes; clicked is emitted only when the action
    // succeeded.
    updateButtons();
    if (ok) {
        emit clicked(b);
    }
    return ok;
}

} // namespace ui
