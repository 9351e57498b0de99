#include "viewers/code_chart.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menus/module_table.hpp"
#include "menus/start_up.hpp"
#include "platform/cp437.hpp"
#include "platform/errors.hpp"
#include "platform/printer_device.hpp"
#include "platform/terminal.hpp"
#include "screen/printer_channel.hpp"
#include "files/text.hpp"
#include "support/session_fixture.hpp"

namespace lineforge::viewers {
namespace {

using testing::Colours;

constexpr int kToneDownTones = 8;
constexpr int kToneUpTones = 5;

class CodeChartTest : public testing::SessionTest {
 protected:
  // Runs the module; it must come back by itself, not by running out of keys.
  void Run() { EXPECT_FALSE(RunUntilScriptEnds([&] { CodeChart(session); })); }
  int ToneCount() const { return static_cast<int>(terminal.tones().size()); }

  // The 8 characters of a screen entry: entry i (from 0) stands on row
  // i / 10 + 1, column (i % 10) * 8 + 1.
  std::string ScreenEntry(int code) const { return Text(EntryRow(code), EntryColumn(code), 8); }
  Colours ScreenEntryColours(int code) const { return ColoursOf(EntryRow(code), EntryColumn(code) + 2); }
  static int EntryRow(int code) { return (code - 32) / 10 + 1; }
  static int EntryColumn(int code) { return (code - 32) % 10 * 8 + 1; }
};

TEST_F(CodeChartTest, ChoiceScreenAndTheToneBeforeTheFirstKey) {
  EXPECT_TRUE(RunUntilScriptEnds([&] { CodeChart(session); }));
  EXPECT_EQ(Row(1), std::string(32, ' ') + "╔" + files::Repeat("═", 14) + "╗");
  EXPECT_EQ(Row(2), std::string(32, ' ') + "║ASCII - CODES ║");
  EXPECT_EQ(Row(5), "                 To INPUT special characters use <ALT> + NUMBER");
  EXPECT_EQ(Row(7), std::string(32, ' ') + "ASCII-CODES are sent to");
  EXPECT_EQ(Row(8), std::string(44, ' ') + "the SCREEN");
  EXPECT_EQ(Row(9), std::string(39, ' ') + "or   the PRINTER");
  EXPECT_EQ(Row(10), "");
  EXPECT_EQ(Row(11), "");
  EXPECT_EQ(Row(12), "            Input <S> for SCREEN -- <P> for PRINTER -- <Q> for QUIT");
  EXPECT_EQ(ColoursOf(2, 34), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(5, 18), (Colours{14, 0}));
  EXPECT_EQ(ColoursOf(7, 33), (Colours{15, 0}));
  EXPECT_EQ(ColoursOf(12, 13), (Colours{15, 0}));
  EXPECT_FALSE(screen.frame().cursorVisible);
  ASSERT_EQ(ToneCount(), kToneDownTones);
  EXPECT_EQ(terminal.tones().front().hertz, 1200);
}

TEST_F(CodeChartTest, WrongKeysAreRefusedAndQuitCancels) {
  terminal.Type("x");
  // Down arrow: its scan code 80 is a "P", which must not choose the printer.
  terminal.PressExtended(platform::scan::kDown);
  terminal.Type("q" "k");
  Run();
  EXPECT_EQ(Row(15), std::string(26, ' ') + "Program has been cancelled !");
  EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
  EXPECT_EQ(Printed(), "");
  // The falling tone before each of the three keys, then down and up.
  ASSERT_EQ(ToneCount(), 4 * kToneDownTones + kToneUpTones);
  EXPECT_EQ(terminal.tones()[3 * kToneDownTones].hertz, 1200);
  EXPECT_EQ(terminal.tones()[4 * kToneDownTones].hertz, 600);
}

TEST_F(CodeChartTest, ScreenChartInColour) {
  terminal.Type("s" "k");
  Run();
  EXPECT_EQ(ScreenEntry(32), " 32     ");
  EXPECT_EQ(ScreenEntry(33), " 33   ! ");
  EXPECT_EQ(ScreenEntry(126), " 126  ~ ");
  EXPECT_EQ(screen.CellAt(EntryRow(127), EntryColumn(127) + 6).character, 127);  // its glyph, not a control
  EXPECT_EQ(ScreenEntry(159), " 159  ƒ ");  // the 128th entry
  EXPECT_EQ(ScreenEntry(255), " 255  \u00A0 ");
  EXPECT_EQ(EntryRow(159), 13);
  EXPECT_EQ(Text(22, 73, 8), " 251  √ ");
  EXPECT_EQ(Text(23, 1, 8), " 252  ⁿ ");
  // Colour (code mod 7) + 1 on black.
  EXPECT_EQ(ScreenEntryColours(32), (Colours{5, 0}));
  EXPECT_EQ(ScreenEntryColours(33), (Colours{6, 0}));
  EXPECT_EQ(ScreenEntryColours(35), (Colours{1, 0}));
  EXPECT_EQ(ScreenEntryColours(41), (Colours{7, 0}));
  EXPECT_EQ(ScreenEntryColours(159), (Colours{6, 0}));
  EXPECT_EQ(ScreenEntryColours(255), (Colours{4, 0}));
  // The last row: four entries, 17 blanks black on black, the prompt.
  EXPECT_EQ(Row(23), " 252  ⁿ  253  ²  254  ■  255  \u00A0" + std::string(18, ' ') + "Continue with any key !");
  EXPECT_EQ(ColoursOf(23, 33), (Colours{0, 0}));
  EXPECT_EQ(ColoursOf(23, 49), (Colours{0, 0}));
  EXPECT_EQ(ColoursOf(23, 50), (Colours{4, 7}));
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(ToneCount(), kToneDownTones);  // the chart ends without a tone
}

TEST_F(CodeChartTest, ScreenChartInBlackAndWhite) {
  session.palette = menus::Palette::BlackAndWhite();
  terminal.Type("S" "k");
  Run();
  for (const int code : {32, 33, 35, 41, 159, 255}) EXPECT_EQ(ScreenEntryColours(code), (Colours{15, 0})) << code;
  EXPECT_EQ(ColoursOf(23, 33), (Colours{0, 0}));
  EXPECT_EQ(ColoursOf(23, 50), (Colours{0, 7}));
}

TEST_F(CodeChartTest, NothingIsPrintedBeforeTheKey) {
  terminal.Type("p");
  EXPECT_TRUE(RunUntilScriptEnds([&] { CodeChart(session); }));
  EXPECT_EQ(Row(21), std::string(18, ' ') + "Feed paper to printer and switch printer on !");
  EXPECT_EQ(Text(23, 30, 23), "Continue with any key !");
  EXPECT_EQ(Printed(), "");
}

TEST_F(CodeChartTest, PrinterChart) {
  terminal.Type("P" "k" "k");
  Run();
  const std::string printed = Printed();
  // 28 rows of eight 10-character entries; the channel ends each row at 80
  // characters and the chart's own line end adds an empty line.
  ASSERT_EQ(printed.size(), 28U * 84);
  for (std::size_t row = 0; row < 28; ++row) {
    EXPECT_EQ(printed.substr(row * 84 + 80, 4), "\r\n\r\n") << row;
  }
  EXPECT_EQ(printed.substr(0, 84),
            " 32  =     33  = !   34  = \"   35  = #   36  = $   37  = %   38  = &   39  = '  \r\n\r\n");
  // Codes 99 and 100: the shorter separator makes up for the third digit.
  EXPECT_EQ(printed.substr(8 * 84, 84),
            " 96  = `   97  = a   98  = b   99  = c   100 = d   101 = e   102 = f   103 = g  \r\n\r\n");
  EXPECT_EQ(printed.substr(27 * 84, 84),
            std::string(" 248 = °   249 = ∙   250 = ·   251 = √   252 = ⁿ   253 = ²   254 = ■   255 = \u00A0  "_cp437) +
                "\r\n\r\n");

  EXPECT_EQ(Row(21), std::string(32, ' ') + "Output terminated");
  EXPECT_EQ(Row(23), "");
  EXPECT_EQ(Text(24, 30, 23), "Continue with any key !");
  EXPECT_FALSE(screen.frame().cursorVisible);
  ASSERT_EQ(ToneCount(), kToneDownTones + kToneUpTones);
  EXPECT_EQ(terminal.tones().back().hertz, 960);
}

// Each chart is a print job of its own: printed, the file deleted, printed
// again, the second chart is in a new file of that name.
TEST_F(CodeChartTest, TheSecondChartAfterThePrinterFileWasDeleted) {
  terminal.Type("P" "k" "k");
  Run();
  ASSERT_EQ(Printed().size(), 28U * 84);
  EXPECT_FALSE(printerDevice.IsOpen());
  std::filesystem::remove(dir.path() / ".printer");
  terminal.Type("P" "k" "k");
  Run();
  EXPECT_EQ(Printed().size(), 28U * 84);
  EXPECT_FALSE(printerDevice.IsOpen());
}

class OfflinePrinterTest : public CodeChartTest {
 protected:
  platform::PrinterDevice absentDevice{(dir.path() / "missing" / "lp0").string()};
  screen::PrinterChannel absentPrinter{absentDevice};
  menus::Session offline{screen, absentPrinter};
};

TEST_F(OfflinePrinterTest, APrinterThatIsNotReadyIsError25) {
  terminal.Type("p" "k");
  try {
    CodeChart(offline);
    ADD_FAILURE() << "the chart was printed on a missing printer";
  } catch (const TrappedError& e) {
    EXPECT_EQ(e.number, error::kDeviceFault);
  }
}

TEST_F(OfflinePrinterTest, TheErrorTrapAsksToSwitchThePrinterOn) {
  menus::ModuleTable modules;
  modules.codeChart = CodeChart;
  // Past the banner, utilities, code chart, printer, the key after "Feed paper".
  terminal.Type("x" "6" "4" "p" "k");
  EXPECT_TRUE(RunUntilScriptEnds([&] { menus::RunProgram(offline, modules); }));
  EXPECT_NE(Row(23).find("PRINTER not ready - Switch printer ON"), std::string::npos) << Row(23);
  EXPECT_EQ(offline.state.trappedErrors, 1);
}

}  // namespace
}  // namespace lineforge::viewers
