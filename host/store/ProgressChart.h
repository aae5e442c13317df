#pragma once
// The chart of score and level over a patient's judged sessions, drawn with Cairo into a box:
// the score (-100 to 100) of the supervised sessions as a line in the upper band, each
// independent session as a mark of its own with its tasks and minutes, and the level each
// judged session ended on in the lower band. Sessions broken off before a judgement are not
// in it.
#include <vector>

#include "host/store/PatientStore.h"

typedef struct _cairo cairo_t;

namespace host::store {

void DrawProgressChart(cairo_t* cr, double x, double y, double width, double height,
                       const std::vector<SessionRow>& sessions);

} // namespace host::store
