// Train costs, statistics and descriptions.
//
// Every revenue and cost of a train passes through PostTrainIncome, which
// keeps the train's own statistics (this year, the three years before,
// lifetime) and books the amount to its company's income. The month end
// charges engine and car maintenance and fuel; the year end shifts the
// years. The list screens describe a train with DescribeTrain, the sound
// pass keeps its engine sound, and two checks guard selling a train and
// giving it orders.
#pragma once

#include "fvn_types.h"

struct Train;

enum : i32 {
  TRAIN_STAT_REVENUE = 0,
  TRAIN_STAT_ENGINE_UPKEEP = 1,
  TRAIN_STAT_CAR_UPKEEP = 2,
  TRAIN_STAT_FUEL = 3,
  TRAIN_POST_PASSENGERS = 101,  // revenue codes of PostTrainIncome
  TRAIN_POST_MAIL = 102,
  TRAIN_POST_FREIGHT = 103,
  TRAIN_LIFETIME_YEAR = 9001,   // the statistics queries' year for the lifetime
};

// Adds the amount to the statistic of the code (0 for 101..103, else the
// code) this year and lifetime; costs 1..3 also go into legCosts; codes
// 1..3 and 101..103 are then booked to the company (categories 6..8, 0, 1).
void PostTrainIncome(Train* train, i32 code, i32 amount);
// The month end: fuel for the cells run, engine and car maintenance.
void RunTrainMonth(Train* train);
// The year end: this year becomes last year, the oldest year is dropped.
void ShiftTrainYearStats(Train* train);
// This year's value for the current year, lifetime for 9001, else the year
// 1 to 3 years back; 0 for any other year or a statistic outside 0..3.
i32 GetTrainStatInYear(const Train* train, i32 year, i32 stat);
// The four statistics of the year (as above) summed; the lifetime's summed.
i32 GetTrainYearTotal(const Train* train, i32 year);
i32 GetTrainLifetimeTotal(const Train* train);
// The train's lines for the list screens into text (capacity bytes, always
// terminated, cut to fit): name and status, destination and speed, expected
// revenue, cargo weight, engine age, breakdown chance.
void DescribeTrain(Train* train, char* text, i32 capacity);
// Appends " (status)" for the first status that applies, if any (cut to fit).
void AppendTrainStatus(const Train* train, char* text, i32 capacity);
// Keeps the train's engine (or incident) sound at the volume and rate.
void UpdateTrainSound(Train* train, i32 volume, i32 rate);
// Stops the train's sound; voice 0, the incident-sound flag cleared.
void StopTrainSound(Train* train);
// Before selling: false with a message box when selling is not allowed or
// during an incident; else asks, true when the first button is pressed.
bool ConfirmSellTrain(i32 trainId);
// Before an order: false with a message box when not allowed or during an
// incident; else true.
bool CheckTrainCanTakeOrders(i32 trainId);
