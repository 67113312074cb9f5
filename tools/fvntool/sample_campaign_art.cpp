// The campaign screen's furniture (see sample_campaign_art.h).
#include "tools/fvntool/sample_campaign_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "screens/campaign.h"
#include "tools/fvntool/sample_dialog_art.h"
#include "tools/fvntool/sample_setup_art.h"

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

namespace {

// The window's parts, each its own glass: lead runs wherever two meet.
enum Glass : u8 { STONE, BORDER, JEWEL, SKY, SUN, RAY, RAY_PALE, HILLS, MEADOW, TRAIN, RAIL, GROUND };

ArtColour GlassColour(Glass g, float y, float height) {
  switch (g) {
    case STONE: return ArtHex(0xb8aa8c);
    case BORDER: return ArtHex(0xa01828);
    case JEWEL: return ArtHex(0xe8b830);
    case SKY: return ArtMix(ArtHex(0x1e3c9a), ArtHex(0x70a8e8), ArtClamp01(y / (height * 0.6f)));
    case SUN: return ArtHex(0xf4c428);
    case RAY: return ArtHex(0xe89a30);
    case RAY_PALE: return ArtHex(0xf6e6a0);
    case HILLS: return ArtHex(0x3a7a6a);
    case MEADOW: return ArtHex(0x3a9a2e);
    case RAIL: return ArtHex(0x56524e);
    default: return ArtHex(0x2e7a26);  // the ground under the line
  }
}

}  // namespace

ArtImage StainedGlassWindow(int width, int height, int cols, int rows) {
  const float w = static_cast<float>(width), h = static_cast<float>(height), r = w / 2;
  const float border = 7, sunX = r, sunY = h * 0.24f, sun = w * 0.15f;
  const int railY = static_cast<int>(h * 0.8f);
  ArtImage train = SteamTrainAlone(width, height, w * 0.14f, railY, 3, 0);
  std::vector<Glass> part(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Inside the arch: below its springing, or within its round head.
      const float head = py < r ? std::hypot(px - r, py - r) : std::fabs(px - r);
      const float in = r - head;  // how far inside the window's edge
      Glass g;
      if (in < 0 || py > h - 1) g = STONE;
      else if (in < border || py > h - border) g = std::fmod(py + (py < r ? px : 0), 22.f) < 5 && in > 2 ? JEWEL : BORDER;
      else if (train.Cover(x, y) >= 0.5f) g = TRAIN;
      else if (py >= railY - 1 && py < railY + 3) g = RAIL;
      else if (py >= railY + 3) g = GROUND;
      else if (py > h * 0.62f + 10 * std::sin(px / 20.f)) g = MEADOW;
      else if (py > h * 0.55f + 14 * std::sin(px / 31.f + 1.f)) g = HILLS;
      else {
        const float d = std::hypot(px - sunX, py - sunY), a = std::atan2(py - sunY, px - sunX);
        g = d < sun ? SUN : d < sun * 2.1f && std::fmod(a + 7 * 3.14159265f, 3.14159265f / 6) < 3.14159265f / 12 ? RAY
                                                      : d < sun * 1.5f ? RAY_PALE : SKY;
      }
      part[static_cast<size_t>(y * width + x)] = g;
    }
  const ArtField mottle(0x61a55, 64, 8, 3, 0.6f);
  const float paneW = w / cols, paneH = h / rows;
  ArtImage window(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Glass g = part[static_cast<size_t>(y * width + x)];
      const auto other = [&](int dx, int dy) {
        const int nx = x + dx, ny = y + dy;
        return nx >= 0 && ny >= 0 && nx < width && ny < height && part[static_cast<size_t>(ny * width + nx)] != g;
      };
      // Lead round every pane and between two glasses (the stone is carved, not leaded).
      const float inPaneX = std::fmod(static_cast<float>(x), paneW), inPaneY = std::fmod(static_cast<float>(y), paneH);
      const bool paneEdge = inPaneX < 1 || inPaneX >= paneW - 1 || inPaneY < 1 || inPaneY >= paneH - 1;
      ArtColour c;
      if (paneEdge || (g != STONE && (other(1, 0) || other(0, 1) || other(-1, 0) || other(0, -1)))) {
        c = (other(-1, 0) || other(0, -1) || inPaneX < 1 || inPaneY < 1) ? ArtHex(0x6a665e) : ArtHex(0x2a2826);
      } else if (g == STONE) {
        c = GlassColour(STONE, 0, h) * (0.8f + 0.2f * y / h + 0.12f * (mottle.At(x * 3, y * 3) - 0.5f));
      } else {
        // Coloured glass, mottled, glowing brightest where the light behind it is.
        const ArtColour base = g == TRAIN ? train.At(x, y) : GlassColour(g, static_cast<float>(y), h);
        const float glow = 0.85f + 0.3f * ArtClamp01(1.f - std::hypot(x - r, y - h * 0.4f) / h);
        c = base * (glow * (0.86f + 0.28f * mottle.At(x, y)));
      }
      window.Put(x, y, c);
    }
  return window;
}
