/*
 * Checks how netconfig.json becomes a list of ports and server entries, mostly through LoadConfig
 * and once through LoadServerList directly. Load writes the two configuration files into a
 * temporary folder, empties the global list and the captured dialogs, and runs LoadConfig.
 * Contents then turns the result into standard containers that can be compared whole. The language
 * written to config.json decides which member of a server gives its display name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/DialogCapture.h"
#include "Core/Data/ServerList.h"
#include "Core/TempFolder.h"

using testing_support::DialogCapture;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

struct Servers {
	std::vector<std::uint16_t> ports;
	std::vector<std::string> hosts;
	std::vector<std::wstring> names;
};

Servers Contents(const ServerList& list)
{
	Servers s;
	for (std::uint16_t port : list.ports) s.ports.push_back(port);
	for (const ServerEntry& entry : list.servers) {
		s.hosts.emplace_back(entry.host.Data(), entry.host.Count());
		s.names.emplace_back(entry.name.Data(), entry.name.Count());
		EXPECT_EQ(entry.host.Data()[entry.host.Count()], 0);  // both texts can go to the system as they are
		EXPECT_EQ(entry.name.Data()[entry.name.Count()], 0);
	}
	return s;
}

// Besides plain values it holds a port above 16 bits, a hexadecimal port, servers without an
// address or a name, and a single-quoted string. The members "other" and "comment" must be skipped
// with their nested values; the "kr" inside "comment" must not turn into a server name.
const char TYPICAL[] =
	"{\r\n"
	"\t\"ports\": [5000, 65616, 0x1F90],\r\n"
	"\t\"server\": [\r\n"
	"\t\t{\"ipaddr\": \"1.2.3.4\", \"kr\": \"\xEC\x84\x9C\xEB\xB2\x84\", \"en\": \"Server\"},\r\n"
	"\t\t{\"en\": \"Only English\", \"other\": [1, -2.5]},\r\n"
	"\t\t{\"ipaddr\": 'host.example'}\r\n"
	"\t],\r\n"
	"\t\"comment\": {\"kr\": \"x\"}\r\n"
	"}\r\n";

class ServerListTest : public testing::Test {
protected:
	TempFolder folder;
	DialogCapture dialogs;

	void SetUp() override { ResetConfigDefaults(); }
	// Config is global, so both its settings and the list are put back for whichever test runs
	// next.
	void TearDown() override
	{
		ResetConfigDefaults();
		Config.serverList = ServerList{};
	}
	// LoadConfig over this netconfig.json (none for null), from an empty server list.
	Servers Load(const char* netconfig, const char* language = "kr")
	{
		// Null only skips the writing: a netconfig.json from an earlier call in the same test
		// stays and would be read, so the caller deletes it where none is wanted.
		if (netconfig != nullptr) WriteBytes("kvaro/netconfig.json", netconfig);
		WriteBytes("kvaro/config.json", std::string("{\"language\": \"") + language + "\"}");
		// Loading appends, so without this a second call would return the servers of both files.
		Config.serverList = ServerList{};
		dialogs.Clear();
		LoadConfig();
		return Contents(Config.serverList);
	}
};

}  // namespace

TEST_F(ServerListTest, ReadsServersAndPortsInFileOrder)
{
	// 0x1F90 is 8080. A server lacking an address or a name still gets its entry with an empty
	// text, which keeps hosts and names matched by index.
	const Servers s = Load(TYPICAL);
	EXPECT_TRUE(dialogs.Texts().empty());
	EXPECT_EQ(s.ports, (std::vector<std::uint16_t>{5000, 80, 8080}));  // 65536 + 80 keeps its low 16 bits
	EXPECT_EQ(s.hosts, (std::vector<std::string>{"1.2.3.4", "", "host.example"}));
	EXPECT_EQ(s.names, (std::vector<std::wstring>{L"서버", L"", L""}));
}

// The display name is the member named exactly by the language setting.
TEST_F(ServerListTest, TakesTheNamesOfTheLanguageSetting)
{
	const Servers s = Load(TYPICAL, "en");
	EXPECT_EQ(s.names, (std::vector<std::wstring>{L"Server", L"Only English", L""}));
	// Case counts, and there is no fallback to another language: "EN" matches neither "en" nor
	// "kr", so all three names are empty.
	EXPECT_EQ(Load(TYPICAL, "EN").names, (std::vector<std::wstring>{L"", L"", L""}));
}

TEST_F(ServerListTest, FileVariants)
{
	struct Case {
		const char* text;  // null: no file
		const wchar_t* dialog;  // null: none
		std::vector<std::uint16_t> ports;
		std::vector<std::string> hosts;
	};
	// Ports keep their low 16 bits, so -1 becomes 65535 and 65536 becomes 0. An error does not
	// undo what was read before it: [1, 2, "x"] shows the dialog and still leaves 1 and 2.
	const Case cases[] = {
		{nullptr, L"Cannot open netconfig.json", {}, {}},
		{"{\"server\": [], \"ports\": []}", nullptr, {}, {}},
		{"{}", nullptr, {}, {}},
		{"{\"Ports\": [1], \"ports\": [2]}", nullptr, {2}, {}},  // names compare byte for byte
		{"{\"ports\": [1], \"ports\": [2, 3]}", nullptr, {1, 2, 3}, {}},  // a repeated member appends
		{"{\"ports\": [-1, 65535, 65536]}", nullptr, {65535, 65535, 0}, {}},
		{"{\"ports\": [1, 2, \"x\"]}", L"Invalid netconfig.json", {1, 2}, {}},
		// The last entry stays, partly filled: a value is only stored once what follows it
		// has been checked.
		{"{\"server\": [{\"ipaddr\": \"a\"}, {\"kr\": \"n\", \"ipaddr\": \"b\"", L"Invalid netconfig.json", {}, {"a", ""}},
		{"{\"server\": [{\"ipaddr\": \"a", L"Invalid netconfig.json", {}, {""}},
		{"", L"Invalid netconfig.json", {}, {}},
		{"[]", L"Invalid netconfig.json", {}, {}},
		{"{\"server\": {\"ipaddr\": \"a\"}}", L"Invalid netconfig.json", {}, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text ? c.text : "(no file)");
		// Makes the case independent of its place in the table; when there is no file yet, the
		// call fails and the result is ignored.
		if (c.text == nullptr) DeleteFileW(L"kvaro/netconfig.json");
		const Servers s = Load(c.text);
		if (c.dialog != nullptr) {
			EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{c.dialog});
		} else {
			EXPECT_TRUE(dialogs.Texts().empty());
		}
		EXPECT_EQ(s.ports, c.ports);
		EXPECT_EQ(s.hosts, c.hosts);
	}
}

TEST_F(ServerListTest, ReadingAppendsToTheLists)
{
	WriteBytes("kvaro/netconfig.json", "{\"ports\": [7], \"server\": [{\"ipaddr\": \"x\"}]}");
	ServerList list;
	LoadServerList(list, kr::RangeA("kr"));
	LoadServerList(list, kr::RangeA("kr"));
	const Servers s = Contents(list);
	EXPECT_EQ(s.ports, (std::vector<std::uint16_t>{7, 7}));
	EXPECT_EQ(s.hosts, (std::vector<std::string>{"x", "x"}));
	DeleteFileW(L"kvaro/netconfig.json");
	// Called directly, a missing file reaches the caller as an exception, whereas LoadConfig shows
	// a dialog for it, as the first case of FileVariants expects.
	EXPECT_THROW(LoadServerList(list, kr::RangeA("kr")), kr::FileException);
}
