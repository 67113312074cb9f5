// The campaign screen's furniture (see sample_campaign_art.h).
#include "tools/fvntool/sample_campaign_art.h"

#include <algorithm>
#include <string>

#include "screens/campaign.h"
#include "tools/fvntool/sample_dialog_art.h"

namespace {

// Where the screen puts a column's controls, from the column's corner: the
// preview (170 x 170), the start year's box and the play label's box.
constexpr int kPreviewX = 14, kPreviewY = 34, kPreviewSide = 170;
constexpr int kYearY = 207;
constexpr int kPlayY = 327, kPlayHeight = 40;
// The pieces' sizes.
constexpr int kYearPlateW = 60, kYearPlateH = 14;
constexpr int kPlayKeyW = 220, kPlayKeyH = 32;
constexpr int kBackKeyW = 124, kBackKeyH = 36;

struct Piece {
  CampaignRect at;
  const char* kind;     // the kit's piece
  const char* options;  // its options, each after a colon
};

// The keys' faces are polished pale: the first campaign writes its play and
// back labels in olive tones, not in the dark ink of the dialogs' captions.
std::vector<Piece> Pieces(int layout) {
  std::vector<Piece> pieces;
  const int y = kCampaignColumnY[layout];
  for (int c = 0; c < CAMPAIGN_COLUMNS; ++c) {
    const int x = kCampaignColumnX[layout][c], middle = x + kPreviewX + kPreviewSide / 2;
    // The well's rim lies round the preview; its dark floor shows beside a map that is not square.
    pieces.push_back({{x + kPreviewX - 2, y + kPreviewY - 2, kPreviewSide + 4, kPreviewSide + 4}, "well", ""});
    pieces.push_back({{middle - kYearPlateW / 2, y + kYearY - 1, kYearPlateW, kYearPlateH}, "button", ":pale"});
    pieces.push_back({{x + CAMPAIGN_COLUMN_WIDTH / 2 - kPlayKeyW / 2, y + kPlayY + (kPlayHeight - kPlayKeyH) / 2,
                       kPlayKeyW, kPlayKeyH},
                      "button", ":pale"});
    // The back key lies under its label, inside the hot spot that takes its clicks.
    const CampaignRect &label = kCampaignBackLabels[layout][c], &spot = kCampaignBackSpots[layout][c];
    const int w = std::min({label.w + 16, kBackKeyW, spot.w}), h = std::min({label.h + 4, kBackKeyH, spot.h});
    const int kx = std::clamp(label.x + label.w / 2 - w / 2, spot.x, spot.x + spot.w - w);
    const int ky = std::clamp(label.y + label.h / 2 - h / 2, spot.y, spot.y + spot.h - h);
    pieces.push_back({{kx, ky, w, h}, "button", ":pale"});
  }
  return pieces;
}

}  // namespace

bool PaintCampaignFurniture(ArtImage* panorama, int layout, std::string* error) {
  for (const Piece& p : Pieces(layout)) {
    ArtImage piece;
    const std::string word =
        std::string("art:") + p.kind + ":" + std::to_string(p.at.w) + "x" + std::to_string(p.at.h) + p.options;
    if (!PaintDialogImage(word, &piece, error)) return false;
    for (int y = 0; y < piece.height; ++y)
      for (int x = 0; x < piece.width; ++x) {
        const int px = p.at.x + x, py = p.at.y + y;
        if (piece.Cover(x, y) <= 0 || px < 0 || py < 0 || px >= panorama->width || py >= panorama->height) continue;
        panorama->At(px, py) = ArtMix(panorama->At(px, py), piece.At(x, y), piece.Cover(x, y));
      }
  }
  return true;
}
