#pragma once
// The link settings file "borvQt.ini" in the working folder: three lines (port number, bit-rate
// index, EEPROM type), then optional lines COM1=<device> .. COM4=<device> naming the device that
// each port opens.

#include <array>
#include <optional>
#include <QByteArray>

inline constexpr char kSettingsFileName[] = "borvQt.ini";
inline constexpr int kMappedPorts = 4;

struct LinkSettings {
    // Each line that matches its format gives its number; a line that does not leaves it empty.
    std::optional<int> comPort;
    std::optional<int> baudRate;
    std::optional<int> eepromType;
    std::array<QByteArray, kMappedPorts> devices; // empty: the platform's default device
};

LinkSettings parseSettings(const QByteArray& content);
QByteArray formatSettings(int comPort, int baudIndex, int eepromIndex,
                          const std::array<QByteArray, kMappedPorts>& devices);
