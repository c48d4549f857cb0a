// The parameter set: the values the main window's fields mirror.
#pragma once

#include <cstdint>
#include <string>

namespace kvx {

// Each value notes when it follows its field: on every change (the field
// rules), or only at Save and Open, or at every Overview run; the table in
// model/FieldReading.h says it for the text fields.
struct ParameterSet {
    // Taken by the loader (InputFileName) and at Save and Open.
    std::string InputFileName;
    std::string OutputFileName;
    std::string ParameterFileName;
    std::string SubName;
    // The output-name stem of the last Find File Name; nothing else sets it.
    std::string BaseName;
    // "0" or "1"; Save and Open only (the check box itself is read directly).
    std::string HiddenLine;
    // Save and Open only.
    std::string LegendY;
    std::string LegendX;
    // The legend fields in narrow form, on every change of the field.
    std::string PlotLegendY;
    std::string PlotLegendX;

    // DataY follows edits of Data X, not of Data Y.
    double DataY = 0.0;
    double DataX = 0.0;
    double StepY = 0.0;
    std::int16_t StepX = 0;
    int Normalization = 0;
    int DBTransformation = 0;
    double Contour = 0.0;
    double LowerCutoff = 0.0; // decibels
    double HeightFactor = 0.0;
    double Azimuthal = 0.0; // degrees
    double Elevation = 0.0; // degrees

    // Save and Open only.
    double ReducedRateY = 0.0;
    double ReducedRateX = 0.0;
    double RealValueY = 0.0;
    double RealValueX = 0.0;
    int TwoFigures = 0;
    int SixFigures = 0;
    int OneFigure = 0;
    int Amplitude = 0;
    int RealPart = 0;
    int ImaginaryPart = 0;
    int Intensity = 0;
    int RealValue = 0;
    int View3D = 0;
    int Contour2D = 0;
    std::int16_t WriteOutput = 0;

    bool operator==(const ParameterSet&) const = default;
};

} // namespace kvx
