#pragma once
// The transmitter configuration as the window shows it: every setting with its
// domain and default. Writes are clamped as a spin edit clamps them, and a
// change is announced only when the value really changes, so the editing rules
// that react to changes settle instead of running forever.
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>

namespace config {

// The settings carry the names of the controls that show them.
enum class SettingId : int {
    CB_Messbereich,
    RB_ZK_1,
    RB_ZK_01,
    RB_ZK_001,
    FSE_ZK,
    RB_TK_NAT,
    RB_TK_LIN,
    SE_TK_LIN,
    RB_RT_20,
    RB_RT_25,
    RB_LF,
    RB_Ohm,
    CB_relias_quelle,
    CB_relais_funktion,
    FloatSpinEdit_relais_min,
    FloatSpinEdit_relais_max,
    edit_relais_verz_ein,
    edit_relais_verz_aus,
    CB_Relais_Invert,
    RB_Relais1_100,
    RB_Relais1_1k,
    CB_relias_quelle2,
    CB_relais_funktion2,
    FloatSpinEdit_relais_min2,
    FloatSpinEdit_relais_max2,
    edit_relais_verz_ein2,
    edit_relais_verz_aus2,
    CB_Relais_Invert2,
    RB_Relais2_100,
    RB_Relais2_1k,
    Count
};

constexpr int SettingCount = static_cast<int>(SettingId::Count);

// The switch delays are whole seconds from 0 to this.
inline constexpr int MaxDelaySeconds = 250;

enum class SettingKind {
    List,  // item index, -1 for no selection
    Radio, // checked state; checking one unchecks the others of its group
    Check, // checked state
    Float, // one decimal, clamped to [minimum, maximum]
    Text,  // free text
};

struct SettingInfo {
    SettingId id;
    const char* controlName;
    SettingKind kind;
    double minimum; // Float; for List the largest index is maximum
    double maximum;
    QVariant defaultValue;
    int radioGroup; // -1 unless Radio
};

const SettingInfo& settingInfo(SettingId id);
const std::array<SettingInfo, SettingCount>& allSettings();

// The per-output settings, so that rules written once serve both outputs.
struct OutputIds {
    SettingId source, function, lower, upper, delayOn, delayOff, invert, freq100, freq1k;
};
const OutputIds& outputIds(int output); // output 0 or 1

// The factor by which switch points in device units grow for a cell constant:
// 1 for "ZK 1", 10 for "ZK 01", 100 for "ZK 001" (the button's SettingId).
int cellConstantFactorOf(SettingId cellButton);

enum class OutputSource { LF = 0, Temperature = 1 };
enum class OutputFunction { SwitchPoints = 0, Pulses = 1 };

class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(QObject* parent = nullptr);

    int index(SettingId id) const;
    bool isChecked(SettingId id) const;
    double number(SettingId id) const;
    QString text(SettingId id) const;
    QVariant value(SettingId id) const;

    // Each setter announces a change only when the stored value changes.
    void setIndex(SettingId id, int index); // outside -1..max gives -1, as a list does
    void setChecked(SettingId id, bool checked);
    void setNumber(SettingId id, double value); // clamped, kept to one decimal
    void setText(SettingId id, const QString& text);
    void setValue(SettingId id, const QVariant& value);


    // Derived from the cell-constant buttons: 1, 10 for "ZK 01", 100 for "ZK 001".
    int cellConstantFactor() const;

    // What a float edit would hold for this value.
    static double normalisedNumber(SettingId id, double value);

signals:
    void changed(config::SettingId id);

private:
    void store(SettingId id, const QVariant& value);

    std::array<QVariant, SettingCount> m_values;
};

} // namespace config
