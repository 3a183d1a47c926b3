/*
 * Connects the window's controls, found by object name, with the settings model, the editing rules
 * and the settings events. A user edit runs from the control's signal into the model; the model's
 * change signal leads back to showSetting, which writes the control with its signals blocked so
 * that the edit does not circle. The rules' view state takes a separate path through refreshView.
 * Focus moves and the delay edits' keys are watched here too. The constructor only connects, so
 * refreshAll has to be called before the controls show the model's values.
 */
#include "SettingsBinding.h"

#include "DecimalSpinBox.h"
#include "InputFeedback.h"
#include "config/KeyFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

using config::SettingId;
using config::SettingKind;

namespace {

// The delay edits take whole seconds up to 250. Output 2's edits get the same
// filter as output 1's: a technician expects both outputs to behave alike.
constexpr int DelayDecimals = 0;
constexpr double DelayBound = config::MaxDelaySeconds;

bool isDelayEdit(SettingId id)
{
    return id == SettingId::edit_relais_verz_ein || id == SettingId::edit_relais_verz_aus ||
           id == SettingId::edit_relais_verz_ein2 || id == SettingId::edit_relais_verz_aus2;
}

// Controls whose loss of focus refreshes the window.
bool reactsToExit(SettingId id)
{
    switch (id) {
    case SettingId::CB_Messbereich:
    case SettingId::CB_relias_quelle:
    case SettingId::CB_relais_funktion:
    case SettingId::CB_Relais_Invert:
    case SettingId::CB_relias_quelle2:
    case SettingId::CB_relais_funktion2:
    case SettingId::CB_Relais_Invert2:
        return true;
    default:
        return false;
    }
}

// The label beside a decimal field that shows its unit.
const char* unitLabelOf(SettingId id)
{
    // Without a label here, unitOf returns an empty text and the messages show the bare number.
    switch (id) {
    case SettingId::FSE_ZK:
        return "LabelZKProzent";
    case SettingId::SE_TK_LIN:
        return "LabelTKProzent";
    case SettingId::FloatSpinEdit_relais_min:
        return "eLabel7";
    case SettingId::FloatSpinEdit_relais_max:
        return "eLabel8";
    case SettingId::FloatSpinEdit_relais_min2:
        return "eLabel9";
    case SettingId::FloatSpinEdit_relais_max2:
        return "eLabel10";
    default:
        return nullptr;
    }
}

QString captionTip(config::CaptionColour colour)
{
    // The default colour gives an empty text, which makes refreshView remove a tip left from an
    // earlier measuring range.
    switch (colour) {
    case config::CaptionColour::Red:
        return SettingsBinding::tr("Rot: für diesen Messbereich wählbar, aber nicht die empfohlene "
                                   "Zellkonstante");
    case config::CaptionColour::Blue:
        return SettingsBinding::tr("Blau: für diesen Messbereich nicht wählbar");
    case config::CaptionColour::Default:
        break;
    }
    return {};
}

QString captionStyle(config::CaptionColour colour)
{
    // An empty style sheet for the default colour takes an earlier red or blue away again.
    switch (colour) {
    case config::CaptionColour::Red:
        return QStringLiteral("color: red;");
    case config::CaptionColour::Blue:
        return QStringLiteral("color: blue;");
    case config::CaptionColour::Default:
        break;
    }
    return {};
}

// Object names of one output's widgets, looked up once in resolveOutputWidgets. A name without a
// widget in the window is skipped there without a message, so a renamed control simply stops being
// shown and hidden.
struct OutputWidgets {
    const char* invert;
    const char* freq100;
    const char* freq1k;
    const char* scale;
    const char* frequencyGroup;
    std::array<const char*, 12> switchPointControls; // edits with their labels
    const char* unitLower;
    const char* unitUpper;
};

// The row's index is the output's number in m_outputs and in the rules' outputView, so the order
// counts. The label numbers follow no pattern to derive them from: the lower point has Label10 at
// the first output but Label13 at the second. The unit labels are named twice, once to be shown or
// hidden with their edits and once to receive the unit's text.
const std::array<OutputWidgets, 2> outputWidgets{{
    {"CB_Relais_Invert",
     "RB_Relais1_100",
     "RB_Relais1_1k",
     "LabelKanal1Scale",
     "GroupBoxFrequenz",
     {"FloatSpinEdit_relais_min", "Label10", "eLabel7", "FloatSpinEdit_relais_max", "Label11", "eLabel8",
      "edit_relais_verz_ein", "Label14", "Label24", "edit_relais_verz_aus", "Label15", "Label25"},
     "eLabel7",
     "eLabel8"},
    {"CB_Relais_Invert2",
     "RB_Relais2_100",
     "RB_Relais2_1k",
     "LabelKanal2Scale",
     "GroupBoxFrequenz2",
     {"FloatSpinEdit_relais_min2", "Label13", "eLabel9", "FloatSpinEdit_relais_max2", "Label12", "eLabel10",
      "edit_relais_verz_ein2", "Label17", "Label27", "edit_relais_verz_aus2", "Label16", "Label26"},
     "eLabel9",
     "eLabel10"},
}};

} // namespace

// The window's controls must exist already, since they are looked up here and not again. Settings,
// rules and events are held by reference and have to outlive this object.
SettingsBinding::SettingsBinding(QWidget* window, config::Settings& settings, config::EditingRules& rules,
                                 config::SettingsEvents& events, QObject* parent)
    : QObject(parent), m_window(window), m_settings(settings), m_rules(rules), m_events(events)
{
    m_pageControl = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    for (const config::SettingInfo& info : config::allSettings())
        bindControl(info);
    resolveOutputWidgets();
    connect(&m_settings, &config::Settings::changed, this, &SettingsBinding::showSetting);
    connect(&m_rules, &config::EditingRules::viewChanged, this, &SettingsBinding::refreshView);
    connect(qApp, &QApplication::focusChanged, this, &SettingsBinding::focusChanged);
}

// Null when the window had no control of that name; the setting's enum value is the index.
QWidget* SettingsBinding::control(SettingId id) const
{
    return m_controls[static_cast<std::size_t>(id)];
}

void SettingsBinding::bindControl(const config::SettingInfo& info)
{
    const QString name = QString::fromLatin1(info.controlName);
    QWidget* widget = m_window->findChild<QWidget*>(name);
    // A debug build stops here on a missing control. A release build goes on with a null entry,
    // which is why control()'s result is tested in showSetting and focusChanged.
    Q_ASSERT_X(widget, "SettingsBinding", info.controlName);
    if (!widget)
        return;
    m_controls[static_cast<std::size_t>(info.id)] = widget;
    const SettingId id = info.id;
    // The casts below are unchecked: a setting's kind must fit the class of the widget that bears
    // its name.
    switch (info.kind) {
    case SettingKind::List: {
        auto* combo = static_cast<QComboBox*>(widget);
        // The activated signal comes only from the user and also when the current entry is chosen
        // again. So every choice reports a click, but only a different index reaches the model and
        // then reports a change, by which time the model already holds the new index.
        connect(combo, &QComboBox::activated, this, [this, id](int index) {
            m_events.listClicked(id);
            if (m_settings.index(id) == index)
                return;
            m_settings.setIndex(id, index);
            m_events.listChanged(id);
        });
        break;
    }
    case SettingKind::Radio:
        // Switching within a group toggles two buttons, one off and one on. Only the one switched
        // on writes to the model.
        connect(static_cast<QRadioButton*>(widget), &QRadioButton::toggled, this, [this, id](bool checked) {
            if (checked)
                m_settings.setChecked(id, true);
        });
        break;
    case SettingKind::Check:
        // This signal also fires on setChecked from code, so showSetting has to block it.
        connect(static_cast<QCheckBox*>(widget), &QCheckBox::toggled, this,
                [this, id](bool checked) { m_settings.setChecked(id, checked); });
        break;
    case SettingKind::Float: {
        auto* spin = static_cast<QDoubleSpinBox*>(widget);
        // The decimal comma applies whatever language the system is set to.
        spin->setLocale(QLocale(QLocale::German, QLocale::Germany));
        // Set before valueChanged is connected, so a value clamped or rounded by this setup does
        // not reach the model.
        spin->setRange(info.minimum, info.maximum);
        spin->setDecimals(1);
        // A value takes effect when it is complete (Enter, focus change, arrows),
        // not at every keystroke: typing "200" into an upper point would
        // otherwise pass through 2 and 20 and drag the lower point down with it.
        spin->setKeyboardTracking(false);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, id, spin](double value) {
            // The transmitter stores whole switch points; a tenth entered here
            // would be shown, printed and compared but never sent.
            if (config::isSwitchPoint(id) && config::storedSwitchPoint(value) != value) {
                // The message is handed over instead of shown at once, because Enter may be what
                // completed the value and its release could close the tip.
                const double stored = config::storedSwitchPoint(value);
                if (auto* decimal = qobject_cast<DecimalSpinBox*>(spin))
                    decimal->tellAfterKey(inputfeedback::wholeSwitchPointText(value, stored, unitOf(id)));
                value = stored;
            }
            // The explicit showSetting below is needed even though the model signals its changes:
            // if the stored value equals what the model already holds, the edit would otherwise
            // keep the fraction just typed. Its signal blocker keeps this handler from being
            // entered again.
            m_settings.setNumber(id, value);
            // The rules may have held the value elsewhere; show what the model holds.
            showSetting(id);
        });
        if (auto* decimal = qobject_cast<DecimalSpinBox*>(spin)) {
            connect(decimal, &DecimalSpinBox::inputRefused, this,
                    [this, id, decimal](const QString& candidate) { numberRefused(id, decimal, candidate); });
            connect(decimal, &DecimalSpinBox::noteDue, this,
                    [decimal](const QString& text) { inputfeedback::showRefused(decimal, text); });
        }
        break;
    }
    case SettingKind::Text:
        // Only typing and pasting send textEdited; setText from showSetting does not.
        connect(static_cast<QLineEdit*>(widget), &QLineEdit::textEdited, this,
                [this, id](const QString& text) { m_settings.setText(id, text); });
        if (isDelayEdit(id))
            widget->installEventFilter(this);
        break;
    }
}

// The settings come first, then the enabling, colours, visibility and units that the rules decide.
void SettingsBinding::refreshAll()
{
    for (const config::SettingInfo& info : config::allSettings())
        showSetting(info.id);
    refreshView();
}

// Writes one control from the model. Signals are blocked for the duration, otherwise the handlers
// made in bindControl would take the update for a user's edit.
void SettingsBinding::showSetting(SettingId id)
{
    QWidget* widget = control(id);
    if (!widget)
        return;
    const config::SettingInfo& info = config::settingInfo(id);
    switch (info.kind) {
    case SettingKind::List: {
        auto* combo = static_cast<QComboBox*>(widget);
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(m_settings.index(id));
        break;
    }
    case SettingKind::Radio:
        showRadioGroup(info.radioGroup);
        break;
    case SettingKind::Check: {
        auto* box = static_cast<QCheckBox*>(widget);
        const QSignalBlocker block(box);
        box->setChecked(m_settings.isChecked(id));
        break;
    }
    case SettingKind::Float: {
        auto* spin = static_cast<QDoubleSpinBox*>(widget);
        // The edit keeps one decimal, so a model value with more digits differs here each time.
        // The blocked signal keeps the rounded value from going back into the model.
        if (spin->value() != m_settings.number(id)) {
            const QSignalBlocker block(spin);
            spin->setValue(m_settings.number(id));
        }
        break;
    }
    case SettingKind::Text: {
        auto* edit = static_cast<QLineEdit*>(widget);
        // While the user types, the model's change comes back here with the same text. Setting it
        // again would throw the cursor to the end and drop the selection.
        if (edit->text() != m_settings.text(id)) {
            const QSignalBlocker block(edit);
            edit->setText(m_settings.text(id));
        }
        break;
    }
    }
}

void SettingsBinding::showRadioGroup(int group)
{
    // The model allows a group with no button checked (a file may say so); an
    // exclusive group would refuse to uncheck its last button.
    for (const config::SettingInfo& info : config::allSettings()) {
        // Every button of the group is set, not just the one whose setting changed, so the buttons
        // end up matching the model together.
        if (info.kind != SettingKind::Radio || info.radioGroup != group)
            continue;
        auto* radio = static_cast<QRadioButton*>(control(info.id));
        if (!radio)
            continue;
        const QSignalBlocker block(radio);
        // Exclusiveness is off only while this button is set. Two buttons may be checked for a
        // moment between passes; the finished loop leaves the model's state, even with none
        // checked.
        radio->setAutoExclusive(false);
        radio->setChecked(m_settings.isChecked(info.id));
        radio->setAutoExclusive(true);
    }
}

void SettingsBinding::resolveOutputWidgets()
{
    auto find = [this](const char* name) { return m_window->findChild<QWidget*>(QString::fromLatin1(name)); };
    for (std::size_t output = 0; output < m_outputs.size(); ++output) {
        const OutputWidgets& names = outputWidgets[output];
        OutputWidgetSet& set = m_outputs[output];
        // The scale label is in this list to be shown or hidden and is also kept in set.scale to
        // have its text written.
        for (const char* name : {names.freq100, names.freq1k, names.scale, names.frequencyGroup})
            if (QWidget* w = find(name))
                set.pulseOnly.append(w);
        if (QWidget* w = find(names.invert))
            set.switchPointOnly.append(w);
        for (const char* name : names.switchPointControls)
            if (QWidget* w = find(name))
                set.switchPointOnly.append(w);
        set.scale = qobject_cast<QLabel*>(find(names.scale));
        // Entries stay null for labels not found; refreshView tests each before writing.
        set.units = {qobject_cast<QLabel*>(find(names.unitLower)),
                     qobject_cast<QLabel*>(find(names.unitUpper))};
    }
}

void SettingsBinding::refreshView()
{
    // The position in this array is the index the rules use in cellButton.
    const SettingId cells[] = {SettingId::RB_ZK_1, SettingId::RB_ZK_01, SettingId::RB_ZK_001};
    for (int i = 0; i < 3; ++i) {
        QWidget* button = control(cells[i]);
        const config::CellButtonView& view = m_rules.cellButton(i);
        button->setEnabled(view.enabled);
        const QString style = captionStyle(view.colour);
        // Setting a style sheet makes Qt style the widget anew even if the text is the same, so an
        // unchanged one is left alone.
        if (button->styleSheet() != style)
            button->setStyleSheet(style);
        // The colour alone says nothing to whom cannot see it or does not know it.
        const QString tip = captionTip(view.colour);
        if (button->toolTip() != tip)
            button->setToolTip(tip);
    }
    for (std::size_t output = 0; output < m_outputs.size(); ++output) {
        const OutputWidgetSet& set = m_outputs[output];
        const config::OutputView& view = m_rules.outputView(static_cast<int>(output));
        // The two widget lists are always opposites: anything but pulse mode shows the switch
        // point controls and hides the frequency ones.
        const bool pulses = view.controls == config::OutputControls::Pulses;
        for (QWidget* w : set.pulseOnly)
            w->setVisible(pulses);
        for (QWidget* w : set.switchPointOnly)
            w->setVisible(!pulses);
        if (set.scale)
            set.scale->setText(view.scaleText);
        for (QLabel* unit : set.units)
            if (unit)
                unit->setText(view.unitText);
    }
}

QString SettingsBinding::unitOf(SettingId id) const
{
    // Reads the label's present text. For the switch points that is what refreshView last wrote,
    // so a message names the same unit the user sees beside the field.
    if (const char* name = unitLabelOf(id))
        if (const auto* label = m_window->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
    return {};
}

void SettingsBinding::numberRefused(SettingId id, QDoubleSpinBox* field, const QString& candidate)
{
    // Both functions take the same arguments, so the choice between them is a plain function
    // pointer. The bounds come from the field itself.
    const auto text = config::isSwitchPoint(id) ? inputfeedback::switchPointText : inputfeedback::numberText;
    inputfeedback::showRefused(field, text(candidate, field->minimum(), field->maximum(), unitOf(id)));
}

void SettingsBinding::focusChanged(QWidget* /*old*/, QWidget* now)
{
    // A control is left when the focus moves on to another control of this
    // window. The window handing the focus to another program, a dialog or the
    // log window is no leaving: the focus comes back to the same control. So
    // the move is judged from the control that last held the focus here.
    if (!now || now->window() != m_window)
        return;
    // The pointer becomes null by itself if the widget has been deleted, and the move then counts
    // as no leaving. The new holder is stored before any event goes out, so a focus change set off
    // by a handler starts from the right control.
    QWidget* left = m_lastFocus;
    m_lastFocus = now;
    if (!left || left == now)
        return;
    // The focus may sit in a child of a control, so both ends are compared with the control and
    // its children. A move inside one control is no exit.
    for (const config::SettingInfo& info : config::allSettings()) {
        QWidget* widget = control(info.id);
        if (widget && reactsToExit(info.id) && (left == widget || widget->isAncestorOf(left)) &&
            !(now == widget || widget->isAncestorOf(now)))
            m_events.controlExited(info.id);
    }
    // Sent after the single control's exit, and only when the focus leaves the tabs altogether,
    // not when it moves between controls on them.
    if (m_pageControl && m_pageControl->isAncestorOf(left) && !m_pageControl->isAncestorOf(now))
        m_events.pageControlExited();
}

// Judges keys for the delay edits before the edit sees them. Returning true swallows the key; the
// other paths hand the event on.
bool SettingsBinding::eventFilter(QObject* watched, QEvent* event)
{
    // A held key can send releases marked as auto-repeat; the message waits for the real one.
    if (event->type() == QEvent::KeyRelease) {
        // The tool tip of a refused key waits for the key's release, which on
        // some platforms closes a tool tip.
        if (watched == m_refusedDelayEdit && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            m_refusedDelayEdit = nullptr;
            inputfeedback::showRefused(static_cast<QWidget*>(watched),
                                       inputfeedback::delayText(config::MaxDelaySeconds));
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // Each new key press drops the refusal still waiting. If "x" is refused and "1" is pressed
    // before "x" is released, no tip appears for "x".
    m_refusedDelayEdit = nullptr;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!edit || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return QObject::eventFilter(watched, event);
    QChar typed;
    // Backspace needs its own branch because its character is not printable, yet the filter has to
    // judge the text it would leave.
    if (key->key() == Qt::Key_Backspace)
        typed = QLatin1Char('\b');
    else if (!key->text().isEmpty() && key->text().at(0).isPrint())
        typed = key->text().at(0);
    else
        return QObject::eventFilter(watched, event); // navigation and editing keys
    if (m_markModified)
        m_markModified();
    // Without a selection selectionStart() is -1, so the cursor position stands in with length 0.
    // In "125" with "25" selected the state has start 1 and length 2.
    const config::KeyEdit state{edit->text(), edit->cursorPosition(),
                                edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition(),
                                static_cast<int>(edit->selectedText().size())};
    if (!config::acceptNumberKey(state, DelayDecimals, DelayBound, typed)) {
        // The edit never gets the key, so its text and the model stay as they were. The message
        // follows on release.
        m_refusedDelayEdit = edit;
        return true;
    }
    return QObject::eventFilter(watched, event);
}
