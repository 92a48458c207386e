#pragma once
// What the model-description tests share: a temporary folder with captured dialogs, the
// reader's trace lines, a text table holding the words the description file may use, and
// the program-wide tables put back to their construction state afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Render/RenderTestSupport.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/GXDesc.h"
#include "World/Model/GxDescStore.h"
#include "World/Model/GxDescWriter.h"

namespace gxdesc_test {

// The text table's words (UTF-8): tail sizes, aura styles, light curves, missile motions
// and options, and the two messages.
constexpr char TEXT_TABLE[] =
	"1007\tbad part slot\n"
	"1017\tthe model list is not complete\n"
	"2162\ts62\n2163\ts63\n2164\ts64\n2165\ts65\n2166\ts66\n2167\ts67\n2168\ts68\n2169\ts69\n"
	"2170\tpulse\n2171\tparabola\n2172\tlinearup\n2173\tlineardown\n2174\tquadup\n2175\tquaddown\n2176\tfixed\n"
	"2177\tstraight\n2178\tm1\n2179\tm3\n2180\tm4\n2181\tm5\n2182\tm6\n2183\tm7\n2184\t포물\n"
	"2185\troll\n2186\to2\n2187\to3\n2188\to4\n2189\to4b\n2190\to5\n2191\thoming\n"
	"2192\tdirect\n2193\tm2\n2194\to2b\n"
	"2195\ttiny\n2196\t중간\n2197\thuge\n";

inline std::vector<std::string>& Traces()
{
	static std::vector<std::string> traces;
	return traces;
}

inline void CollectTrace(const char* text) { Traces().push_back(text); }

inline void LoadTextTable(const char* text)
{
	WriteFileBytes("zttext.txt", std::vector<std::uint8_t>(text, text + std::strlen(text)));
	std::FILE* in = std::fopen("zttext.txt", "rt");
	ASSERT_NE(in, nullptr);
	GameTextTable.Read(in);
	std::fclose(in);
	std::remove("zttext.txt");
}

inline void ResetTables()
{
	GxDescStore::Clear();
	std::memset(ModelFileNames, 0, sizeof ModelFileNames);
	for (GXDesc& d : GxDescs)
		d.Reset();
	for (AttackDescription& a : AttackDescriptions)
		a.Clear();
}

inline bool HasTrace(const std::string& text)
{
	for (const std::string& t : Traces()) {
		if (t == text)
			return true;
	}
	return false;
}

class Fixture : public ::testing::Test {
protected:
	void SetUp() override
	{
		Traces().clear();
		SetGxDescTraceSink(CollectTrace);
		LoadTextTable(TEXT_TABLE);
		DialogCapture::Texts().clear();
	}
	void TearDown() override
	{
		SetGxDescTraceSink(nullptr);
		ResetTables();
		LoadTextTable("");
	}

	void WriteIni(const std::vector<std::string>& files, const std::vector<gxdesc_writer::Section>& sections)
	{
		gxdesc_writer::WriteTextFile("gxdesc.ini", gxdesc_writer::WriteIni(files, sections));
	}

	TempFolder folder;
	DialogCapture dialogs;
};

}  // namespace gxdesc_test
