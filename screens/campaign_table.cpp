/*
 * Builds a chapter's map path; both indexes must lie within the table.
 */
#include "screens/campaign_table.h"

std::string CampaignScenarioPath(i32 campaign, i32 row) {
  std::string path = "maps/";
  path += CampaignScenarioTable[campaign][row].fileName;
  path += campaign == 0 ? ".map" : ".mp2";
  return path;
}
