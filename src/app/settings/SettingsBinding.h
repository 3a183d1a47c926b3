#pragma once
// Binds the main window's settings controls to the settings model, both ways:
// user edits go into the model (and through its reactions), every model change
// and every change of the rules' view state comes back to the controls.
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "config/SettingsEvents.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

class QDoubleSpinBox;
class QWidget;
class QTabWidget;
class QLabel;

class SettingsBinding : public QObject {
    Q_OBJECT
public:
    SettingsBinding(QWidget* window, config::Settings& settings, config::EditingRules& rules,
                    config::SettingsEvents& events, QObject* parent = nullptr);

    // Called for every key typed into a filtered delay edit, refused or not.
    void setMarkModified(std::function<void()> markModified) { m_markModified = std::move(markModified); }

    // Brings every control in line with the model and the rules' view state.
    void refreshAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindControl(const config::SettingInfo& info);
    void showSetting(config::SettingId id);
    void showRadioGroup(int group);
    void resolveOutputWidgets();
    void refreshView();
    void focusChanged(QWidget* old, QWidget* now);
    // Says why a decimal field refused a key, in the field's unit.
    void numberRefused(config::SettingId id, QDoubleSpinBox* field, const QString& candidate);
    QWidget* control(config::SettingId id) const;
    // The unit shown beside a decimal field; empty for none.
    QString unitOf(config::SettingId id) const;

    QWidget* m_window;
    config::Settings& m_settings;
    config::EditingRules& m_rules;
    config::SettingsEvents& m_events;
    QPointer<QTabWidget> m_pageControl;
    std::array<QWidget*, config::SettingCount> m_controls{};

    // Per output: what only pulse mode shows, what only switch-point mode shows,
    // and the texts the rules write.
    struct OutputWidgetSet {
        QList<QWidget*> pulseOnly;
        QList<QWidget*> switchPointOnly;
        QLabel* scale = nullptr;
        std::array<QLabel*, 2> units{};
    };
    std::array<OutputWidgetSet, 2> m_outputs;
    std::function<void()> m_markModified;
    QPointer<QWidget> m_refusedDelayEdit; // a refused key there is not yet released
    QPointer<QWidget> m_lastFocus;        // the control of this window that last held the focus
};
