# The screens' fixture game, written at test time by the headless runner
# into <build>/screens_fixture/fixture.gm2 for the tests that load it.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/screens_fixture)
add_test(NAME screens_fixture_game
  COMMAND fvntool world run --seed 1830 ${CMAKE_SOURCE_DIR}/tests/e2e/screens/fixture.script
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/screens_fixture)
set_tests_properties(screens_fixture_game PROPERTIES
  FIXTURES_SETUP screens_fixture_game
  ENVIRONMENT "FVN_DATA=${CMAKE_BINARY_DIR}/sample;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

# The screen manager and the screens' test support, on the real game library
# over the toolkit's fakes; the test's recording fakes of the info panel and
# the main lists come first and win. The screen manager's calls of the
# company screens' fills are wrapped, so that the test records them.
# Its cases leave the info panel's pictures behind for the next: each runs apart.
fvn_add_test(screens_screen_manager CASES_APART
  SOURCES ${dir}/screen_manager_screentest.cpp ${dir}/screen_support_screentest.cpp
  LIBS -Wl,--wrap=_Z23FillCompanyDetailWindowv -Wl,--wrap=_Z21FillCompanyListWindowv
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
# The company screens on the fixture game, the texts they draw recorded
# through a wrapped DrawText.
fvn_add_test(screens_company
  SOURCES ${dir}/company_screens_screentest.cpp
  LIBS -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
target_link_options(screens_screen_manager PRIVATE -Wl,--allow-multiple-definition)

# The info panel, the status fields and the main lists on the real game
# library; the test's fakes of the map tools and the station cargo list come
# first and win.
fvn_add_test(screens_main_panel
  SOURCES ${dir}/info_panel_screentest.cpp ${dir}/main_lists_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
target_link_options(screens_main_panel PRIVATE -Wl,--allow-multiple-definition)

# Right-click help on the real game library: tooltips, the pop-up dispatch,
# the map pick and the building pop-up; the test's recording fakes of the
# other objects' pop-ups come first and win.
fvn_add_test(screens_help_popups_screen
  SOURCES ${dir}/help_popups_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
target_link_options(screens_help_popups_screen PRIVATE -Wl,--allow-multiple-definition)

# The station improvements dialog on the fixture game; the second program
# links a recording fake of the placement test in place of the real one.
fvn_add_test(screens_station_improvements
  SOURCES ${dir}/station_improvements_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
fvn_add_test(screens_station_improvements_fit
  SOURCES ${dir}/station_improvements_fit_screentest.cpp
  LIBS -Wl,--wrap=_Z16CanPlaceBuildingiiiiiPK8BuildingiPiS2_i
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The company finance dialogs and territory pages on the fixture game; the
# share price, the unheld shares and the goodwill are wrapped so that a test
# can fix them, and DrawText so that the pages' texts are recorded.
fvn_add_test(screens_company_finance
  SOURCES ${dir}/company_finance_screentest.cpp ${dir}/company_territories_screentest.cpp
  LIBS -Wl,--wrap=_Z13GetSharePriceP7Companyii -Wl,--wrap=_Z15GetUnheldSharesPK7Company
       -Wl,--wrap=_Z18GetCompanyGoodwillP7Companyi -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The station screens on the fixture game: the cargo list's layout, the
# detail screen and the list; the purchase dissolves are counted through a
# wrapped CaptureScreenBefore and DissolveScreen, the cargo list's drawing
# through a wrapped DrawText and DrawImage.
fvn_add_test(screens_station
  SOURCES ${dir}/station_screens_screentest.cpp
  LIBS -Wl,--wrap=_Z19CaptureScreenBeforev -Wl,--wrap=_Z14DissolveScreeni
       -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii -Wl,--wrap=_Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The file options dialog on the fixture game. The requester, the loaders and
# savers, the screen changes, the quit, the events and the session's counts
# are wrapped: the test's wrappers record them and run the real ones where
# the test wants the real refusals.
fvn_add_test(screens_file_options
  SOURCES ${dir}/file_options_screentest.cpp
  LIBS -Wl,--wrap=_Z16RunFileRequesteriPcS_ -Wl,--wrap=_Z8LoadGamePKci -Wl,--wrap=_Z8SaveGamePKci
       -Wl,--wrap=_Z12SaveScenarioPKc -Wl,--wrap=_Z12LoadScenarioPKc -Wl,--wrap=_Z13StartScenarioPKc
       -Wl,--wrap=_Z15ShowSetupScreenv -Wl,--wrap=_Z17StopAmbientSoundsv -Wl,--wrap=_Z9FatalExitPKc
       -Wl,--wrap=_Z10FireEventsi -Wl,--wrap=_Z16ChangeScreenModeii -Wl,--wrap=_Z21GetSessionPlayerCountv
       -Wl,--wrap=_Z17CountHumanPlayersv
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# Charts, the high-score tables and the map size dialog on the game started
# over the sample set.
fvn_add_test(screens_charts_scores SOURCES ${dir}/charts_scores_screentest.cpp)

# The settings dialog on the fixture game. The display calls are wrapped: the
# test's wrappers record them and answer as the case says.
# Its cases change the display for the next: each runs apart.
fvn_add_test(screens_settings_dialog CASES_APART
  SOURCES ${dir}/settings_dialog_screentest.cpp
  LIBS -Wl,--wrap=_Z17ChangeDisplayModeiii -Wl,--wrap=_Z14SetColourDepthi -Wl,--wrap=_Z16ChangeScreenSizei
       -Wl,--wrap=_Z14SetPixelFormatttt -Wl,--wrap=_Z19LoadWaterImageBanksv
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
# The map tools' side panels on the fixture game and the sample's layouts;
# the rules that choose the track panel's layout are the test's fakes, and a
# wrapped CreateTerritory lets a test fill the territory pool.
fvn_add_test(screens_tool_panels
  SOURCES ${dir}/tool_panels_screentest.cpp
  LIBS -Wl,--wrap=_Z15CreateTerritoryv
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
target_link_options(screens_tool_panels PRIVATE -Wl,--allow-multiple-definition)

# The newspaper on the fixture game: the front page's drawing is recorded
# through wrapped DrawText, DrawImage and DrawLine; the count of humans is
# wrapped so that a case can play a session.
fvn_add_test(screens_newspaper
  SOURCES ${dir}/newspaper_screentest.cpp
  LIBS -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii -Wl,--wrap=_Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit
       -Wl,--wrap=_Z8DrawLineP7Surfaceiiiijiiiiii -Wl,--wrap=_Z17CountHumanPlayersv
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The movie windows on the sample set's movies; the display's mode changes
# are recorded through a wrapped ChangeDisplayMode.
fvn_add_test(screens_movie_windows
  SOURCES ${dir}/movie_windows_screentest.cpp
  LIBS -Wl,--wrap=_Z17ChangeDisplayModeiii)

# The pop-ups of trains, engines and cars, people and places on the fixture
# game: boxes, pictures and texts recorded through wrapped MessageBox,
# DrawImage and DrawText; goodwill fixed and rights prices recorded.
fvn_add_test(screens_object_popups
  SOURCES ${dir}/object_popups_screentest.cpp
  LIBS -Wl,--wrap=_Z10MessageBoxPKciiiPciiPFvP6WindowiiiiEPFiS3_P10InputEventEii
       -Wl,--wrap=_Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit
       -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii
       -Wl,--wrap=_Z18GetCompanyGoodwillP7Companyi
       -Wl,--wrap=_Z23GetTerritoryRightsPriceP7Companyii
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The train screens on the fixture game: the train row, the detail screen and
# the list; the row's texts are recorded through a wrapped DrawText.
fvn_add_test(screens_train
  SOURCES ${dir}/train_screens_screentest.cpp
  LIBS -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The train detail screen's stop list and stop car page on the fixture
# game; the status line's texts are recorded through a wrapped SetStatusText.
fvn_add_test(screens_train_schedule
  SOURCES ${dir}/train_schedule_screentest.cpp
  LIBS -Wl,--wrap=_Z13SetStatusTextPKciiii
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The found company dialog on the fixture game.
fvn_add_test(screens_found_company
  SOURCES ${dir}/found_company_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The buy train window on the fixture game.
fvn_add_test(screens_buy_train
  SOURCES ${dir}/buy_train_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The year-end report's record on the fixture game.
fvn_add_test(screens_year_end
  SOURCES ${dir}/year_end_report_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The in-game screen's handler on the fixture game through the screen
# dispatcher; the count of humans, the hint boxes and the event firing are
# wrapped so that a case can set and record them.
fvn_add_test(screens_main_screen
  SOURCES ${dir}/main_screen_screentest.cpp
  LIBS -Wl,--wrap=_Z17CountHumanPlayersv -Wl,--wrap=_Z16ShowTutorialHinti -Wl,--wrap=_Z10FireEventsi
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The year-end book on the fixture game: its texts recorded through a
# wrapped DrawText, the darkened row, the colour boxes and the chart through
# wrapped RemapRect, FillRect and DrawChart.
fvn_add_test(screens_year_end_book
  SOURCES ${dir}/year_end_book_screentest.cpp
  LIBS -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii -Wl,--wrap=_Z9RemapRectP7SurfacePKviiii
       -Wl,--wrap=_Z8FillRectP7Surfaceiiiijiiiii
       -Wl,--wrap=_Z9DrawChartP7SurfaceiiiiiPK11ChartSeriesP4FontPKcS7_iiifii
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The map editor's city settings dialog on the fixture game, by scripted
# clicks and the drop-downs' commands.
fvn_add_test(screens_city_settings
  SOURCES ${dir}/city_settings_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The scenario settings dialog's frame and its pages on the fixture game, the
# texts of the rows it draws recorded through a wrapped DrawText.
fvn_add_test(screens_scenario_settings
  SOURCES ${dir}/scenario_settings_screentest.cpp
  LIBS -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The stock market screen on the fixture game: the trade tests are wrapped
# so that a case answers them per company and flag (or asks the real ones),
# and DrawText and DrawChart so that the pages' texts and charts are recorded.
fvn_add_test(screens_stock_market
  SOURCES ${dir}/stock_market_screentest.cpp
  LIBS -Wl,--wrap=_Z12CanBuySharesP6Playeriii -Wl,--wrap=_Z13CanSellSharesP6Playeriiii
       -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii
       -Wl,--wrap=_Z9DrawChartP7SurfaceiiiiiPK11ChartSeriesP4FontPKcS7_iiifii
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The campaign screen on the sample set's campaign maps: the movies it asks
# for are recorded through a wrapped PlayMovie, the chapter's start through a
# wrapped StartScenario, and a header made unreadable through a wrapped
# ReadGameFileHeader, whose fatal end is caught through FatalCannotOpen.
fvn_add_test(screens_campaign
  SOURCES ${dir}/campaign_screentest.cpp
  LIBS -Wl,--wrap=_Z9PlayMovieiPFvvE -Wl,--wrap=_Z13StartScenarioPKc -Wl,--wrap=_Z15FatalCannotOpenPKc
       -Wl,--wrap=_Z18ReadGameFileHeaderPKcP16ScenarioSettingsP14NewGameOptions
       -Wl,--wrap=_Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii)
# The player screens on the fixture game: the book's pages and the list's
# cards are recorded through a wrapped DrawText and DrawImage, and the count
# of human players is wrapped so that a test can play a session of two.
fvn_add_test(screens_player
  SOURCES ${dir}/player_screens_screentest.cpp
  LIBS -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii -Wl,--wrap=_Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit
       -Wl,--wrap=_Z17CountHumanPlayersv
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The event editor on the fixture game: its pages, its controls' edits, the
# effect rows, OK and Cancel.
fvn_add_test(screens_event_editor
  SOURCES ${dir}/event_editor_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The scenario text export and import on the fixture game in the editor.
fvn_add_test(screens_scenario_text
  SOURCES ${dir}/scenario_text_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)

# The ticker, the chat prompt and status messages on the sample set; the
# chat's destinations, the count of humans and the status line's entry are
# wrapped so that the test records them.
fvn_add_test(screens_ticker_chat
  SOURCES ${dir}/ticker_chat_screentest.cpp
  LIBS -Wl,--wrap=_Z15SendChatMessageiPKc -Wl,--wrap=_Z14ApplyCheatCodePKc -Wl,--wrap=_Z17CountHumanPlayersv
       -Wl,--wrap=_Z13SetStatusTextPKciiii)

# The end of a scenario on the game started over the sample set: the real
# win/lose window and play-on box, with the autosave, the high scores, the
# campaign-end movie, the screen changes, the count of humans, the rating
# and the ambient sounds wrapped by recording fakes.
fvn_add_test(screens_scenario_outcome
  SOURCES ${dir}/scenario_outcome_screentest.cpp
  LIBS -Wl,--wrap=_Z8SaveGamePKci -Wl,--wrap=_Z15InsertHighScoreP14HighScoreTableiPKcS2_iiiii
       -Wl,--wrap=_Z14ShowHighScoresiiii -Wl,--wrap=_Z9PlayMovieiPFvvE -Wl,--wrap=_Z16ChangeScreenModeii
       -Wl,--wrap=_Z15ShowSetupScreenv -Wl,--wrap=_Z17CountHumanPlayersv -Wl,--wrap=_Z19GetDifficultyRatingv
       -Wl,--wrap=_Z19UpdateAmbientSoundsii)

# The boxes a player reads first (notices, questions, pop-ups and dialogs)
# on the fixture game, looked at as the screen's pixels while they stand.
fvn_add_test(screens_message_boxes
  SOURCES ${dir}/message_boxes_screentest.cpp
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
