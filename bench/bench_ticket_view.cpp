// Opening the ticket view on a long ticket, beside copying one frame:
//
// BM_OpenTicketView: the rig's GUI with the ready screen on top and a
// current ticket of 2300 bytes (about as long as a stored ticket gets: 62
// lines of 37 characters) in its QR-code text file. Each iteration of the
// subject opens the view on it as the ready screen's F4 does (the file read
// through the bridge, the escaped copy, the QR code encoded, the sale-number
// field read), runs the GUI pass that draws it for the first time, and closes
// it again with the pass that uncovers the ready screen. The baseline copies
// one 800 x 480 frame of 32-bit pixels (1.5 MB) with memcpy.
//
// Ratio reported:
// - ticket_view_open_vs_frame_copy: the open, draw and close over the copy.
//   The goal (<= 300): a frame copy takes about 0.09 ms here, so 300 of them
//   are some 27 ms here and, on a board about ten times slower, under a
//   third of a second between F4 and the ticket on the screen, which a
//   driver still takes for an answer to the key. It is a single key's cost,
//   not one of every pass. Measured near 220 on this machine: most of it is
//   encoding the large code (version 30 and more, every mask tried) and the
//   two full redraws.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/records/persistent_records.h"
#include "gui/global/lr_global.h"
#include "gui/screens/delivery/sale_number_select_qr.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr size_t kTicketBytes = 2300;

std::string LongTicket()
{
    std::string text;
    for (int line = 1; text.size() < kTicketBytes; ++line) {
        std::string row = "Line " + std::to_string(line) + " 50% ~ of the delivery ticket";
        row.resize(36, '.');
        text += row + " \n";
    }
    text.resize(kTicketBytes);
    return text;
}

void BM_OpenTicketView(benchmark::State& state)
{
    guitest::RigRecords records;
    {
        // The seal closed: in calibration mode the view closes at once.
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState &= ~0x80000000u;
        SystemDataRW.displayedSaleNumber = 1042;
    }
    const std::filesystem::path file = records.at("/var/lib/KD7000/general/DTQRCode.txt");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << LongTicket();
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    if (!guitest::LoadRigFields(*harness)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    harness->RunPasses(3);
    Application::LRGlobal* global = EwGetAutoObject<Application::LRGlobal>();
    const XString noTicket = EwGetVariantOfString(QVRStringsNoTicketStored);
    bool drawn = true;
    QvBench::FrameCopy frameCopy;
    QvBench::MeasureRatio(
        state, "ticket_view_open_vs_frame_copy", "<=300",
        [&] {
            Screens::Tickets::OpenViewOnCurrentTicket(noTicket, true);
            harness->RunPasses(1);
            auto* view = EwCastObject<Screens::SaleNumberSelectQR>(harness->Root().GetModalGroup());
            if (!view || view->LR.QRCode.getSize() == 0) {
                drawn = false;
                return;
            }
            global->CloseModalScreen(view);
            harness->RunPasses(1);
        },
        frameCopy);
    if (!drawn)
        state.SkipWithError("the view did not open on the ticket with its code");
}
BENCHMARK(BM_OpenTicketView)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
