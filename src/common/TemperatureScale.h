#pragma once
// The transmitter measures temperature from 0 °C up to this full scale; a pulse
// output fed by the temperature spans the same scale.
namespace temperature {
inline constexpr int FullScaleCelsius = 100;
} // namespace temperature
