// The two campaigns' chapters as the campaign screen offers them: per
// campaign 18 rows of a personality, a label text, a file name and three
// option texts. The rows come from data/tables/campaign_scenarios.txt.
#pragma once

#include <string>

#include "fvn_types.h"

enum {
  CAMPAIGN_COUNT = 2,
  CAMPAIGN_SCENARIOS = 18,
  CAMPAIGN_OPTIONS = 3,
};

struct CampaignScenario {
  i32 personality;
  i32 labelText;
  const char* fileName;  // without extension
  i32 optionTexts[CAMPAIGN_OPTIONS];
};

extern const CampaignScenario CampaignScenarioTable[CAMPAIGN_COUNT][CAMPAIGN_SCENARIOS];

// "maps/NAME.map" (the first campaign) or "maps/NAME.mp2" (the second).
std::string CampaignScenarioPath(i32 campaign, i32 row);
