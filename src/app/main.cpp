/*
 * Makes CTarnwellLedgerdeskApp the wx application the program starts.
 */
#include "TarnwellLedgerdeskApp.h"

wxIMPLEMENT_APP(CTarnwellLedgerdeskApp);
