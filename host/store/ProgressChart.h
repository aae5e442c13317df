#pragma once
// The chart of score and level over a patient's sessions, drawn with Cairo into a box: the
// score (-100 to 100) in the upper band, the level each session ended on in the lower one.
#include <vector>

#include "host/store/PatientStore.h"

typedef struct _cairo cairo_t;

namespace host::store {

void DrawProgressChart(cairo_t* cr, double x, double y, double width, double height,
                       const std::vector<SessionRow>& sessions);

} // namespace host::store
