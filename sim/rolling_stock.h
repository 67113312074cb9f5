// Engine models and car types: the constant tables of rolling stock.
//
// The rows come from data/tables/engine_models.txt and car_types.txt. Start-up
// (DeriveWorldTables, world/world_tables.h) completes them in place: engine
// and tender car types take their model's years, each model learns its engine
// and tender car types and its engine weight. Never saved.
#pragma once

#include "fvn_types.h"

class ImageBank;

constexpr int kEngineModelCount = 66;
constexpr int kCarTypeCount = 175;

enum PowerKind : u8 { POWER_STEAM = 0, POWER_DIESEL = 1, POWER_ELECTRIC = 2 };
enum CarClass : u8 { CAR_ENGINE = 0, CAR_TENDER = 1, CAR_CARGO = 2 };

struct EngineModel {
  u8 enabled;         // 0 = never offered
  u16 firstYear;
  u16 lastYear;       // 9999 = no end
  u8 presetFlags[3];  // availability in the three editor presets
  i32 reliability;    // row of the breakdown table, 1..9
  i32 price;
  i32 upkeep;
  i32 topSpeed;
  i32 power;
  i32 accelDays;
  i32 loadAllowance;
  i32 fuelUse;
  u8 powerKind;       // PowerKind
  u8 runSound;        // sound table rows
  u8 departureSound;
  u8 hasTender;       // derived
  u8 engineCarType;   // derived
  u8 tenderCarType;   // derived
  i32 engineWeight;   // derived: loaded weight of engine car (+ tender)
  u8 smokeColour;
  i32 smokeInterval;
};

struct CarType {
  char code[6];          // image code, NUL-terminated
  u16 length;            // in track sub-units (64 per straight cell)
  ImageBank* images[4];  // per view rotation, loaded while referenced
  u16 emptyWeight;
  u16 loadedWeight;
  u16 firstYear;         // engines and tenders: the model's, copied at start-up
  u16 lastYear;
  i32 imageRefs;
  i8 drawOffset;
  u16 picture;           // 65535 = none (tenders)
  u8 loadFrames;
  u8 steamSmoke;
  i8 smokeOffset;
  u8 smokeHeight;
  u8 carClass;           // CarClass
  u8 engineModel;        // 255 for cargo cars
  u8 cargo;              // 127 for engines and tenders
  i32 wheelStep;         // 16.16
  i32 rodStep;           // 16.16
};

extern EngineModel gEngineModels[kEngineModelCount];
extern const EngineModel kEngineModelsSource[kEngineModelCount];
extern const u16 gEngineNameTexts[kEngineModelCount];
extern CarType gCarTypes[kCarTypeCount];
extern const CarType kCarTypesSource[kCarTypeCount];
