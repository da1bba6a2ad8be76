// Save() and Load() of the progress holder with a full 32-car catalogue, against a real file
// in a temporary data folder (Save includes the flush to disk), plus the format alone.
#include <filesystem>
#include <random>

#include <benchmark/benchmark.h>

#include "data/CarCatalogue.h"
#include "data/Constants.h"
#include "data/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/storage/StoredSettings.h"

namespace {

using namespace kb;

/// An engine with one empty scene and a progress holder writing into a temporary folder.
struct SaveRig
{
    // Builds everything in dependency order: both storage classes are pointed at the temporary
    // folder before the holder is created, and the sample progress is set before the first save
    // writes it.
    SaveRig()
    {
        Log::SetLevel(Log::Level::Warning);
        // The random suffix keeps two runs at the same time from sharing a folder, which matters
        // because the destructor deletes it whole.
        folder = std::filesystem::temp_directory_path() / ("kb-bench-save-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        SaveFileStore::SetDataDirectory(folder);
        StoredSettings::SetDirectory(folder);
        engine.AddScene("Empty", nullptr);
        engine.LoadSceneImmediate(0);
        CarData catalogue = CarData::Fallback(CarCatalogue::GARAGE_SIZE);
        holder = &GameObject::Create("SaveManager").AddComponent<SaveManager>(catalogue);
        holder->SetPlayerMoney(123456);
        holder->unlockedIndustrial() = 17;
        holder->carData.carDataSlots[4].isCarUnlocked = true;
        // Also puts a save file in place for BM_Load. A failure aborts the program, so a failing
        // write is never timed as if it were a save.
        if (!holder->Save())
            std::abort();
    }
    ~SaveRig()
    {
        // With an error code remove_all reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path folder;
    Engine engine;
    SaveManager* holder = nullptr;
};

void BM_Save(benchmark::State& state)
{
    SaveRig rig;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.holder->Save());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state)
{
    SaveRig rig;
    for (auto _ : state)
    {
        // Nothing writes between iterations, so each pass loads the file saved by the rig's
        // constructor.
        rig.holder->Load();
        benchmark::DoNotOptimize(rig.holder->PlayerMoney());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_EncodeText(benchmark::State& state)
{
    std::string json = GameData{std::string(32, '1'), 3, 123456, 17, 5, 2, true, false}.ToJson().dump();
    // Salt and IV are set up once outside the loop, so each iteration encodes identical input and
    // only EncodeText is timed.
    SaveFileStore::Salt salt{};
    SaveFileStore::Iv iv{};
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFileStore::EncodeText(json, Constants::ENCODE_PASSWORD, salt, iv));
}
BENCHMARK(BM_EncodeText)->Unit(benchmark::kMicrosecond);

void BM_DecodeText(benchmark::State& state)
{
    std::string json = GameData{std::string(32, '1'), 3, 123456, 17, 5, 2, true, false}.ToJson().dump();
    // Encoded once, untimed, with the password the loop decodes with.
    std::string text = SaveFileStore::EncodeText(json, Constants::ENCODE_PASSWORD, {}, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFileStore::DecodeText(text, Constants::ENCODE_PASSWORD).ok());
}
BENCHMARK(BM_DecodeText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
