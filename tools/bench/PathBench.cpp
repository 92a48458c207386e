// Measures the path finder on the largest field the maps allow (128 x 128 terrain cells, so
// 384 x 384 fine cells) with walls and lakes, against a textbook A* (std::priority_queue,
// the same eight moves at costs 1 and sqrt 2, the Euclidean heuristic, the same 61 x 61
// window, clamped goal and passability) on the same grid in the same process. Many searches
// from the same starts to the same goals, fine (step 1) and coarse (step 3); prints
// milliseconds per thousand searches and the ratios; not a test (nothing is asserted).
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Fs/Path/CAstarPFEX.h"
#include "Fs/Path/PassabilityField.h"

using namespace bench;

namespace {

constexpr int SIDE = 128;  // terrain cells
constexpr int SEARCHES = 2000;
constexpr int ROUNDS = 11;
constexpr int RADIUS = 30;
constexpr int PASSES = 50;

// The ".pas" text of a 128 x 128 map: a grid of walls every 16 cells with gaps, a few round
// lakes, and scattered single rocks, from a fixed seed.
std::string MakeMap()
{
	std::vector<char> blocked(SIDE * SIDE, 0);
	for (int r = 0; r < SIDE; ++r)
		for (int c = 0; c < SIDE; ++c) {
			const bool wallColumn = c % 16 == 8 && (r % 16) > 3;
			const bool wallRow = r % 16 == 12 && (c % 16) < 10;
			blocked[r * SIDE + c] = wallColumn || wallRow ? 1 : 0;
		}
	std::srand(17);
	for (int lake = 0; lake < 12; ++lake) {
		const int cx = std::rand() % SIDE;
		const int cy = std::rand() % SIDE;
		const int radius = 2 + std::rand() % 4;
		for (int r = cy - radius; r <= cy + radius; ++r)
			for (int c = cx - radius; c <= cx + radius; ++c)
				if (r >= 0 && c >= 0 && r < SIDE && c < SIDE && (r - cy) * (r - cy) + (c - cx) * (c - cx) <= radius * radius)
					blocked[r * SIDE + c] = 1;
	}
	for (int rock = 0; rock < 300; ++rock)
		blocked[(std::rand() % SIDE) * SIDE + std::rand() % SIDE] = 1;
	std::string text = std::to_string(SIDE) + "d " + std::to_string(SIDE) + "d\n";
	for (int i = 0; i < SIDE * SIDE; ++i)
		text += blocked[i] != 0 ? "0d 0d 0d 1d " : "0d 0d 0d 0d ";
	return text;
}

// The textbook search over the same window: open list in a binary heap, closed marks, the
// first pop of the goal ends it; on no path it ends with the open list empty.
class TextbookAstar {
public:
	TextbookAstar(const PassabilityField& field, std::int32_t step) : field(field), step(step)
	{
		const std::size_t cells = static_cast<std::size_t>(SIDE_STEPS) * SIDE_STEPS;
		g.resize(cells);
		parent.resize(cells);
		closed.resize(cells);
	}

	// The path length in steps (0 when none).
	std::int32_t FindPath(std::int32_t sx, std::int32_t sy, std::int32_t gx, std::int32_t gy)
	{
		std::int32_t dx = (gx - sx) / step;
		std::int32_t dy = (gy - sy) / step;
		if (std::abs(dx) > RADIUS && std::abs(dx) > std::abs(dy)) {
			dy = RADIUS * dy / std::abs(dx);
			dx = gx < sx ? -RADIUS : RADIUS;
		} else if (std::abs(dy) > RADIUS) {
			dx = RADIUS * dx / std::abs(dy);
			dy = gy < sy ? -RADIUS : RADIUS;
		}
		std::fill(g.begin(), g.end(), 1e30f);
		std::fill(closed.begin(), closed.end(), 0);
		std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
		const auto h = [&](std::int32_t x, std::int32_t y) {
			return std::sqrt(static_cast<float>((dx - x) * (dx - x) + (dy - y) * (dy - y)));
		};
		const std::int32_t start = Index(0, 0);
		g[static_cast<std::size_t>(start)] = 0;
		parent[static_cast<std::size_t>(start)] = -1;
		open.push({h(0, 0), start});
		const std::int32_t goal = Index(dx, dy);
		while (!open.empty()) {
			const Open top = open.top();
			open.pop();
			const auto at = static_cast<std::size_t>(top.index);
			if (closed[at] != 0)
				continue;
			closed[at] = 1;
			++expanded;
			if (top.index == goal)
				break;
			const std::int32_t x = top.index % SIDE_STEPS - RADIUS;
			const std::int32_t y = top.index / SIDE_STEPS - RADIUS;
			for (std::int32_t nx = x - 1; nx <= x + 1; ++nx) {
				for (std::int32_t ny = y - 1; ny <= y + 1; ++ny) {
					if (nx < -RADIUS || nx > RADIUS || ny < -RADIUS || ny > RADIUS || (nx == x && ny == y))
						continue;
					const auto next = static_cast<std::size_t>(Index(nx, ny));
					if (closed[next] != 0 || !Passable(sx + step * nx, sy + step * ny))
						continue;
					const float cost = g[at] + (nx == x || ny == y ? 1.0f : 1.41421356f);
					if (cost < g[next]) {
						g[next] = cost;
						parent[next] = top.index;
						open.push({cost + h(nx, ny), static_cast<std::int32_t>(next)});
					}
				}
			}
		}
		std::int32_t length = 0;
		if (closed[static_cast<std::size_t>(goal)] != 0)
			for (std::int32_t at = goal; parent[static_cast<std::size_t>(at)] >= 0; at = parent[static_cast<std::size_t>(at)])
				++length;
		return length;
	}

private:
	static constexpr std::int32_t SIDE_STEPS = 2 * RADIUS + 1;
	struct Open {
		float f;
		std::int32_t index;
		bool operator>(const Open& other) const { return f > other.f; }
	};
	static std::int32_t Index(std::int32_t x, std::int32_t y) { return (y + RADIUS) * SIDE_STEPS + RADIUS + x; }
	// The far ground rule of the finder: only frame and terrain, a plus-shaped gap suffices.
	bool Passable(std::int32_t cx, std::int32_t cy) const
	{
		if (!field.InField(cx, cy))
			return false;
		constexpr std::int32_t blockers = 0xF00F;
		return (field.Cell(0, cx, cy) & blockers) == 0 || (field.Cell(0, cx - 1, cy) & blockers) == 0
			|| (field.Cell(0, cx, cy - 1) & blockers) == 0 || (field.Cell(0, cx + 1, cy) & blockers) == 0
			|| (field.Cell(0, cx, cy + 1) & blockers) == 0;
	}

public:
	std::int64_t expanded = 0;  // nodes taken from the open list, over all searches

private:
	const PassabilityField& field;
	std::int32_t step;
	std::vector<float> g;
	std::vector<std::int32_t> parent;
	std::vector<std::uint8_t> closed;
};

struct Query {
	std::int32_t sx, sy, gx, gy;
};

std::vector<Query> MakeQueries(const PassabilityField& field, std::int32_t reach)
{
	std::vector<Query> queries;
	std::srand(5);
	while (static_cast<int>(queries.size()) < SEARCHES) {
		const Query q{std::rand() % field.Width(), std::rand() % field.Height(), 0, 0};
		Query full = q;
		full.gx = q.sx + std::rand() % (2 * reach + 1) - reach;
		full.gy = q.sy + std::rand() % (2 * reach + 1) - reach;
		if (!field.InField(full.gx, full.gy) || (field.Cell(0, q.sx, q.sy) & 0xF00F) != 0)
			continue;
		queries.push_back(full);
	}
	return queries;
}

void Measure(const char* name, const PassabilityField& field, std::int32_t step, std::int32_t reach)
{
	const std::vector<Query> queries = MakeQueries(field, reach);
	CAstarPFEX finder;
	finder.Setup(field.Layer(0), field.Width(), field.Height(), CAstarPFEX::UNIT_GROUND, step, RADIUS, PASSES);
	TextbookAstar textbook(field, step);
	std::int64_t finderSteps = 0;
	std::int64_t finderNodes = 0;
	std::uint32_t checksum = 2166136261u;  // of every path point, to tell that a change kept the results
	std::int64_t textbookSteps = 0;
	std::vector<std::int64_t> finderTicks;
	std::vector<std::int64_t> textbookTicks;
	for (int round = 0; round < ROUNDS; ++round) {
		std::int64_t start = Now();
		for (const Query& q : queries) {
			finder.FindPath(q.sx, q.sy, q.gx, q.gy, 0, 0);
			finderSteps += static_cast<std::int64_t>(finder.Path().size());
			finderNodes += finder.Expansions();
			if (round == 0)
				for (const PathPoint& p : finder.Path())
					checksum = (checksum ^ static_cast<std::uint32_t>(p.x * 65536 + p.y)) * 16777619u;
		}
		finderTicks.push_back(Now() - start);
		start = Now();
		for (const Query& q : queries)
			textbookSteps += textbook.FindPath(q.sx, q.sy, q.gx, q.gy);
		textbookTicks.push_back(Now() - start);
	}
	LARGE_INTEGER frequency;
	QueryPerformanceFrequency(&frequency);
	const std::int64_t finderMedian = Median(finderTicks) * 1000 / SEARCHES;
	const std::int64_t textbookMedian = Median(textbookTicks) * 1000 / SEARCHES;
	// The ratio is the median of the rounds' own ratios: each round times both searches back
	// to back, so a slow spell of the machine weighs on both alike.
	std::vector<std::int64_t> ratios;
	for (int round = 0; round < ROUNDS; ++round)
		ratios.push_back(textbookTicks[round] > 0 ? finderTicks[round] * 100 / textbookTicks[round] : 0);
	const std::int64_t ratioHundredths = Median(ratios);
	std::printf("%s: CAstarPFEX %s ms, textbook A* %s ms per 1000 searches; ratio %lld.%02lldx (steps %lld / %lld, paths %08X)\n", name,
		Milliseconds(finderMedian, frequency.QuadPart).c_str(), Milliseconds(textbookMedian, frequency.QuadPart).c_str(),
		static_cast<long long>(ratioHundredths / 100), static_cast<long long>(ratioHundredths % 100),
		static_cast<long long>(finderSteps / ROUNDS), static_cast<long long>(textbookSteps / ROUNDS), checksum);
	std::printf("    nodes per search: CAstarPFEX %lld accepted, textbook A* %lld expanded\n",
		static_cast<long long>(finderNodes / ROUNDS / SEARCHES), static_cast<long long>(textbook.expanded / ROUNDS / SEARCHES));
}

}  // namespace

int main()
{
	wchar_t temp[MAX_PATH];
	GetTempPathW(MAX_PATH, temp);
	const std::wstring path = std::wstring(temp) + L"PathBench.pas";
	const std::string text = MakeMap();
	std::FILE* out = _wfopen(path.c_str(), L"wb");
	if (out == nullptr)
		return 1;
	std::fwrite(text.data(), 1, text.size(), out);
	std::fclose(out);
	PassabilityField field;
	std::FILE* in = _wfopen(path.c_str(), L"rb");
	if (in == nullptr)
		return 1;
	const auto result = field.ReadPas(in);
	std::fclose(in);
	DeleteFileW(path.c_str());
	if (result != PassabilityField::ReadResult::Read)
		return 1;
	std::printf("field %d x %d fine cells, %d regions\n", field.Width(), field.Height(), field.RegionCount());
	Measure("fine (step 1, goals within 40)", field, 1, 40);
	Measure("coarse (step 3, goals within 120)", field, 3, 120);
	return 0;
}
