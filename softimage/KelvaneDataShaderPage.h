#pragma once
// The property page of the "KelvaneDataShader" texture shader.

#include <xsi_ppglayout.h>

/// Lays out three tabs, six groups and 28 items naming inputs already added;
/// `uv_coords`, `layerOcean` and the output stay off the page.
void layoutPropertyPage(XSI::PPGLayout& layout);
