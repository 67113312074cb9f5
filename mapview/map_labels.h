// The map's labels: production labels of buildings and town stations, city
// names, grade numbers and the track tool's cost labels. Each is queued as a
// label entry of the draw queue (draw_queue.h) at the current cell of the
// DrawViewport pass; its text is malloc'd here, as long as it needs to be,
// and owned by the queue from then on.
#pragma once

#include <string>

#include "fvn_types.h"

class Font;
struct City;

// Queues the text with the small label font at the cell's top corner, colour
// 0, as a spaced label (draw_queue.h); an empty text, or no small label font,
// queues nothing.
void QueueProductionLabel(const std::string& text);
// Queues the city's name label (with its pending reward, and the hovered
// station's town marked) with the label font 20 above the cell's top corner.
void QueueCityLabel(const City* city);
// The name of cargo 0..43 as the labels show it, first letter upper case:
// the short names or the long ones; empty for any other cargo.
std::string GetLabelCargoName(i32 cargo, i32 shortNames);
