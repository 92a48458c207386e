// The robot's 2D overlay drawn by the renderer's overlay pass: the health bar in the side's
// colours, the hero title and the name tag.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Hud/UnitStateValues.h"
#include "Fs/QuestCatalogue.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenState.h"
#include "World/View/Camera.h"
#include "World/Visual/BUVisual.h"

namespace {

constexpr float NEAR_DISTANCE_LIMIT = 55.0f;  // the overlay stops growing closer than this
constexpr float HERO_FULL_TITLE_DISTANCE = 75.0f;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t BAR_BACKGROUND = 0x96000000;
constexpr std::uint32_t HERO_BOX = 0x6414143C;
constexpr std::uint32_t HERO_TEXT = 0xFFE4F85A;
constexpr std::uint32_t GUILD_NAME_OUTLINE = 0xFF525223;
constexpr std::uint32_t TEXT_STYLE_BITS = 0x3;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
// The hero title in CP949 ("★" is two bytes).
constexpr const char* HERO_TITLE = "\xA1\xDA HERO \xA1\xDA";
constexpr const char* HERO_STAR = "\xA1\xDA";
constexpr const char* HIDDEN_NAME = "??????";

constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
	// The channels are not masked, so each must stay within 0 to 255; a green of 256 would carry
	// into red.
	return (a << 24) | (r << 16) | (g << 8) | b;
}

// The quests of the waiting room that hide enemy names, as they hide the enemy's numbers.
bool EnemyNamesHidden()
{
	return IsHiddenValueQuest(CurrentQuestStage, SelectedQuest);
}

// The bar's fill and highlight colours by relation; false outside 32 to 35.
bool RelationColours(std::int32_t relation, std::uint32_t& fill, std::uint32_t& highlight)
{
	// A false return leaves both outputs untouched, so the colours the caller set beforehand stay
	// in force.
	switch (relation) {
	case cVisual::RELATION_OWN:
		fill = Argb(255, 50, 210, 50);
		highlight = Argb(150, 120, 210, 120);
		return true;
	case cVisual::RELATION_ALLIED:
		fill = Argb(255, 230, 230, 50);
		highlight = Argb(150, 230, 230, 180);
		return true;
	case cVisual::RELATION_OTHER:
	case cVisual::RELATION_ENEMY_BASE:
		fill = 0xFFFF0000;
		highlight = Argb(150, 255, 100, 100);
		return true;
	default: return false;
	}
}

std::int32_t Trunc(float v)
{
	// Rounds toward zero: 59.9 gives 59 and -0.5 gives 0.
	return static_cast<std::int32_t>(v);
}

}  // namespace

const char* cBUVisual::HeroTitle(float cameraDistance)
{
	return cameraDistance <= HERO_FULL_TITLE_DISTANCE ? HERO_TITLE : HERO_STAR;
}

// Projects the position to one screen anchor, then a branch settles x, y and scaledDistance, which
// the name tag at the end reuses. The branches that draw no bar must therefore still leave those
// three usable.
void cBUVisual::DrawOverlay(std::uint32_t objectId, bool detailed)
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	const auto id = static_cast<std::int32_t>(objectId);

	// Screen anchor of the position through the view-projection.
	const std::int32_t a = detailed ? 36 : 18;
	// 12 or 6 pixels. It is taken off in sx and added back in x0, so x0 is the projected point
	// itself; only the guild square starts from sx, and its name drawing adds the shift again.
	const std::int32_t a3 = a / 3;
	const float* m = renderer->viewProjection;
	float clip[4];
	for (int r = 0; r < 4; ++r)
		clip[r] = m[r * 4] * position[0] + m[r * 4 + 1] * position[1] + m[r * 4 + 2] * position[2] + m[r * 4 + 3];
	// The division below needs a non-zero w; a point on the eye plane gets no overlay.
	if (clip[3] == 0.0f)
		return;
	const float ndcX = clip[0] / clip[3];
	const float ndcY = clip[1] / clip[3];
	const float hw = renderer->halfViewport[0];
	const float hh = renderer->halfViewport[1];
	const float sx = hw * ndcX + hw - static_cast<float>(a3);
	// Screen y grows downward, hence the negated term; the anchor sits 12 pixels below the
	// projected point.
	const float sy = -hh * ndcY + hh + 12.0f;
	const float x0 = sx + static_cast<float>(a3);
	// Capped at 55, so the lengths below that subtract it stay positive: the shortest plain bar is
	// 60 - 55 = 5 pixels, and the detailed half length is at least 130 - 82.5 = 47.5.
	const float distance = Camera.currentDistance < NEAR_DISTANCE_LIMIT ? Camera.currentDistance : NEAR_DISTANCE_LIMIT;

	float x = x0;
	float y = sy;
	float scaledDistance = distance;
	// 60 pixels up to 200 health, then one more per 30 health, reaching the limit of 120 at 2000.
	float barLength = 60.0f;
	if (maxHealth > 200.0f)
		barLength = 60.0f + (maxHealth - 200.0f) * 0.033333335f;
	if (barLength > 120.0f)
		barLength = 120.0f;

	if (ScreenState == SCREEN_GUILD_SQUARE) {
		x = sx;
	} else if (UnitOverlayHidden != 0) {
		// Repeats the placement of the bar branch without drawing, so that the name tag stays
		// where it would be with a bar.
		if (detailed) {
			y = sy + 100.0f - distance;
			scaledDistance = 1.5f * distance;
			x = x0 - (130.0f - scaledDistance);
		} else {
			x = x0 - (barLength - distance) * 0.5f;
		}
	} else if (health > 0.0f && maxHealth > 0.0f) {
		// The bar's geometry.
		const float gap = distance >= 40.0f ? 5.0f : 6.0f;
		// The branch condition keeps maxHealth above zero here, and a robot without health gets no
		// bar.
		const float ratio = health / maxHealth;
		float barBottom;
		std::int32_t left;
		std::int32_t right;
		float fill;
		if (detailed) {
			// At distance 40 the scaled distance is 60, so the half length is 70, the bar is 140
			// pixels long and y lies 60 below the anchor.
			scaledDistance = 1.5f * distance;
			const float half = 130.0f - scaledDistance;
			y = sy + 100.0f - distance;
			barBottom = y + gap;
			x = x0 - half;
			left = Trunc(x);
			right = Trunc(2.0f * half + x + 1.0f);
			fill = ratio * 2.0f * half + x;
			if (fill >= static_cast<float>(left - Trunc(2.0f * scaledDistance - 180.0f) + 2))
				fill -= 1.0f;
		} else {
			const float length = barLength - distance;
			barBottom = sy + gap;
			x = x0 - length * 0.5f;
			left = Trunc(x);
			right = Trunc(length + x + 2.0f);
			fill = ratio * length + x + 1.0f;
			// The fractions of x and length can add up to an extra pixel. With x = 100.5 and
			// length = 20.5 a full bar gives 122, which meets 100 + 20 + 2 and drops to 121.
			if (fill >= static_cast<float>(left + Trunc(length) + 2))
				fill -= 1.0f;
		}

		// The colours: by relation, by team when two teams fight without alliances, or by the
		// roster colour of a player of neither relation.
		std::uint32_t fillColour = 0xFFFF0000;
		std::uint32_t highlight = Argb(150, 255, 100, 100);
		const bool twoTeams = CountPresentTeams() == 2;
		if (AllianceMode != 0 || !twoTeams) {
			// The relation is tried first; the roster colour applies only when it is unknown and
			// there is no alliance mode. With alliances an unknown relation keeps the red set
			// above.
			if (!RelationColours(relation, fillColour, highlight) && AllianceMode == 0) {
				const std::int32_t index = FindBattlePlayerColour(id);
				const std::uint32_t entry =
					RosterColourTable[index >= 0 && static_cast<std::uint32_t>(index) < ROSTER_COLOUR_COUNT ? index : 0];
				fillColour = entry;
				// Brightens one channel by 40 and stops at 255: 100 becomes 140, 240 becomes 255.
				// Without the limit the sum would carry into the next channel.
				const auto raise = [entry](int shift) {
					const std::uint32_t c = ((entry >> shift) & 0xFF) + 40;
					return (c > 255 ? 255u : c) << shift;
				};
				highlight = 0x96000000u | raise(16) | raise(8) | raise(0);
			}
		} else {
			std::uint8_t present[TEAM_FLAG_COUNT] = {};
			CollectPresentTeams(present);
			std::int32_t first = 0;
			std::int32_t second = 0;
			// Finds the two lowest team numbers present: teams 3 and 5 give first = 3 and second =
			// 5. The lower one is drawn blue and the other red, whatever the relation.
			for (std::int32_t t = 1; t <= 8; ++t) {
				if (present[t] != 0 && first == 0)
					first = t;
				else if (present[t] != 0 && second == 0)
					second = t;
			}
			// A player of neither team keeps the colours of its relation.
			RelationColours(relation, fillColour, highlight);
			if (const PLAYERINFO* player = FindBattlePlayer(id)) {
				if (player->team == first) {
					fillColour = Argb(255, 80, 80, 255);
					highlight = Argb(150, 150, 150, 255);
				} else if (player->team == second) {
					fillColour = Argb(255, 255, 80, 80);
					highlight = Argb(150, 255, 150, 150);
				}
			}
		}

		// The background goes first and reaches one pixel beyond the fill on the left, top and
		// bottom, which leaves a dark border.
		renderer->DrawRect(BAR_BACKGROUND, true, false, BLEND_BY_ALPHA, static_cast<float>(left - 1),
			static_cast<float>(Trunc(y) + 1), static_cast<float>(right), static_cast<float>(Trunc(barBottom) + 1));
		renderer->DrawRect(fillColour, true, false, BLEND_BY_ALPHA, static_cast<float>(left), static_cast<float>(Trunc(y) + 2),
			static_cast<float>(Trunc(fill)), static_cast<float>(Trunc(barBottom)));
		// A fill of a pixel or less gets no highlight, as the line would have no length or run
		// backwards.
		if (fill - 1.0f > x)
			renderer->DrawLine(x, y + 2.0f, fill - 1.0f, y + 2.0f, highlight);

		// The hero title under the bar.
		if (hero != 0) {
			// Takes the uncapped camera distance: the capped one never passes 55, so the short
			// title beyond 75 would never appear.
			const char* title = HeroTitle(Camera.currentDistance);
			const auto n = static_cast<std::int32_t>(std::strlen(title));
			// Centres the text at 6 pixels per byte: the full title's 10 bytes count as 60 pixels,
			// the star's 2 as 12.
			const std::int32_t tx = (left - 1) + (right - (left - 1)) / 2 - (6 * n) / 2;
			const std::int32_t boxTop = Trunc(barBottom) + 2;
			renderer->DrawRect(HERO_BOX, true, true, BLEND_BY_ALPHA, static_cast<float>(tx - 3), static_cast<float>(boxTop),
				static_cast<float>(tx + 6 * n + 3), static_cast<float>(Trunc(barBottom) + 19));
			if (TextRenderer() != nullptr) {
				renderer->SetRenderMode(0);
				renderer->textColor = HERO_TEXT;
				renderer->DrawTextA(tx, Trunc(barBottom) + 16, title, 0);
				// The colour is renderer state, so it is set to white for the text drawn
				// afterwards.
				renderer->textColor = WHITE;
			}
		}
	}

	// The name tag.
	if (ScreenMode == 1 || ScreenMode == 3) {
		DrawNameTag(Trunc(x - 50.0f), Trunc(y), id, true);
	} else if (ScreenState == SCREEN_GUILD_SQUARE) {
		const char* name = FindBattlePlayerName(id);
		if (name != nullptr && TextRenderer() != nullptr) {
			const auto n = static_cast<std::int32_t>(::strnlen(name, PLAYERINFO::NAME_BYTES));
			renderer->textOutlineColor = GUILD_NAME_OUTLINE;
			renderer->textStyle &= ~TEXT_STYLE_BITS;
			// Centres at 8 pixels per byte, then moves 4 right: a 6-byte name starts 20 pixels
			// left of the anchor.
			renderer->DrawTextA(a3 + Trunc(x) - 4 * n + 4, Trunc(y) - 52, name, 0);
			renderer->textStyle &= ~TEXT_STYLE_BITS;
		}
	} else if ((ScreenMode == 0 || ScreenMode == 2) && detailed) {
		// Where x was moved left by 130 - scaledDistance, the tag's 70 - scaledDistance cancels
		// the distance and puts it 60 pixels left of the anchor at any zoom.
		const float lift = 170.0f - scaledDistance;
		if (relation == RELATION_OWN || relation == RELATION_ALLIED) {
			DrawNameTag(Trunc(70.0f - scaledDistance + x), Trunc(y - lift) + 30, id, true);
		} else if (EnemyNamesHidden()) {
			if (TextRenderer() != nullptr)
				renderer->DrawTextA(Trunc(x + 35.0f), Trunc(y - lift), HIDDEN_NAME, 0);
		} else {
			DrawNameTag(Trunc(70.0f - scaledDistance + x), Trunc(y - lift + 30.0f), id, false);
		}
	}
}
