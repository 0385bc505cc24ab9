// The note form: the message goes to the user's composer through xdg-email, found on PATH; a
// recording xdg-email script stands in for the composer.

#include "providers/maildir/form.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/utf.h"
#include "provider_fixture.h"
#include "providers/maildir/com_object.h"
#include "providers/maildir/composer.h"

namespace qlx::providers::maildir::testing {
namespace {

// A view advise sink that counts OnShutdown calls. On each call it unadvises itself from `form`
// with the connection number that Advise wrote, and stores the result. The other notifications
// only return S_OK. LoadForm fills in form and connection.
class RecordingSink final
    : public ComObject<mapi::IMAPIViewAdviseSink, mapi::IID_IMAPIViewAdviseSink> {
 public:
  // Like the reader's site, ends its advise connection when told.
  mapi::HRESULT OnShutdown() override {
    ++shutdowns;
    // The tests expect S_OK here, so the form must accept Unadvise while it is delivering the
    // shutdown notice.
    unadvised = form->Unadvise(connection);
    return mapi::S_OK;
  }
  mapi::HRESULT OnNewMessage() override { return mapi::S_OK; }
  mapi::HRESULT OnPrint(mapi::ULONG, mapi::HRESULT) override { return mapi::S_OK; }
  mapi::HRESULT OnSubmitted() override { return mapi::S_OK; }
  mapi::HRESULT OnSaved() override { return mapi::S_OK; }

  int shutdowns = 0;
  mapi::IMAPIForm* form = nullptr;
  mapi::ULONG connection = 0;
  // Starts as E_FAIL, so a sink that was never shut down cannot pass as a successful unadvise.
  mapi::HRESULT unadvised = mapi::E_FAIL;
};

// A site that only counts its references: the form must not keep it.
class CountedSite final : public ComObject<mapi::IMAPIMessageSite, mapi::IID_IMAPIMessageSite> {
 public:
  mapi::HRESULT GetSession(mapi::IMAPISession**) override { return mapi::MAPI_E_NO_SUPPORT; }
  mapi::HRESULT GetStore(mapi::IMsgStore**) override { return mapi::S_FALSE; }
  mapi::HRESULT GetFolder(mapi::IMAPIFolder**) override { return mapi::S_FALSE; }
  mapi::HRESULT GetMessage(mapi::IMessage**) override { return mapi::MAPI_E_NO_SUPPORT; }
  mapi::HRESULT GetFormManager(mapi::IMAPIFormMgr**) override { return mapi::E_FAIL; }
  mapi::HRESULT NewMessage(bool, mapi::IMAPIFolder*, mapi::IPersistMessage*, mapi::IMessage**,
                           mapi::IMAPIMessageSite**, mapi::IMAPIViewContext**) override {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  mapi::HRESULT CopyMessage(mapi::IMAPIFolder*) override { return mapi::MAPI_E_NO_SUPPORT; }
  mapi::HRESULT MoveMessage(mapi::IMAPIFolder*, mapi::IMAPIViewContext*,
                            const mapi::Rect*) override {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  mapi::HRESULT DeleteMessage(mapi::IMAPIViewContext*, const mapi::Rect*) override {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  mapi::HRESULT SaveMessage() override { return mapi::S_OK; }
  mapi::HRESULT SubmitMessage(mapi::ULONG) override { return mapi::S_OK; }
  mapi::HRESULT GetSiteStatus(mapi::ULONG* status) override {
    *status = 0;
    return mapi::S_OK;
  }
  mapi::HRESULT GetLastError(mapi::HRESULT, mapi::ULONG, mapi::MapiError&) override {
    return mapi::S_OK;
  }
  // The references held besides the test's own.
  mapi::ULONG Others() {
    // AddRef followed by Release returns the count as it was. Subtracting one removes the test's
    // own reference, so a count of 2 means one reference held elsewhere, by the form.
    AddRef();
    return Release() - 1;
  }
};

// A fixture that gives each test a logged-on session, its default store and that store's Outbox.
// PATH points only at a bin directory under the test folder, where the composer script is
// installed.
class FormTest : public ProviderTest {
 protected:
  void SetUp() override {
    // bin holds the xdg-email script and record receives its output; both must exist before a test
    // installs a script or reads its output.
    std::filesystem::create_directories(m_dir / "bin");
    std::filesystem::create_directories(m_dir / "record");
    m_session = Logon();
    m_store = OpenDefaultStore(m_session);
    m_outbox = OpenFolder(m_store, Binary(m_store, mapi::PR_IPM_OUTBOX_ENTRYID));
  }

  void InstallComposer(const std::string& script) {
    const auto path = m_dir / "bin/xdg-email";
    qlx::testing::WriteFile(path, script);
    // Mode 0755 sets the execute bit, which a program found through PATH needs in order to run.
    chmod(path.c_str(), 0755);
  }
  void InstallRecordingComposer() {
    // The script writes one argument per line to args.tmp and then renames that file to args. The
    // rename means args only ever appears complete, so the polling reader cannot read a
    // half-written list.
    InstallComposer("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                    (m_dir / "record/args.tmp").string() + "\"\n/bin/mv \"" +
                    (m_dir / "record/args.tmp").string() + "\" \"" +
                    (m_dir / "record/args").string() + "\"\n");
  }

  // The composer runs on its own; wait (generously) for what it recorded.
  std::vector<std::string> RecordedArguments() {
    const auto file = m_dir / "record/args";
    // Polls every 50 ms for at most 400 tries, 20 seconds in all, then reads the file whether or
    // not it has appeared.
    for (int i = 0; i < 400 && !std::filesystem::exists(file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<std::string> lines;
    std::istringstream in(qlx::testing::ReadFile(file));
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  // Creates an unsaved message in the Outbox and sets the given properties on it.
  mapi::ComPtr<mapi::IMessage> NewMessage(const mapi::PropRow& props) {
    mapi::ComPtr<mapi::IMessage> message;
    EXPECT_EQ(m_outbox->CreateMessage(nullptr, 0, message.Receive()), mapi::S_OK);
    message->SetProps(props, nullptr);
    return message;
  }

  void Attach(mapi::IMessage& message, const std::string& name, const std::string& data) {
    mapi::ComPtr<mapi::IAttach> attachment;
    ASSERT_EQ(message.CreateAttach(nullptr, 0, nullptr, attachment.Receive()), mapi::S_OK);
    attachment->SetProps({{mapi::PR_ATTACH_LONG_FILENAME, name},
                          {mapi::PR_ATTACH_DATA_BIN, mapi::Binary(data.begin(), data.end())}},
                         nullptr);
    // KEEP_OPEN_READWRITE saves the attachment into the message and leaves it open for writing.
    attachment->SaveChanges(mapi::KEEP_OPEN_READWRITE);
  }

  // Loads the note form on `message` with `site` and `sink`, as the reader's ShowForm does.
  mapi::ComPtr<mapi::IMAPIForm> LoadForm(mapi::IMessage* message, CountedSite* site,
                                         RecordingSink* sink) {
    // Advise comes before Load, and sink->form is set right after, so when a later verb shuts the
    // view down, OnShutdown calls Unadvise on this form with the connection that Advise wrote.
    auto manager = MakeCom<MaildirFormManager>();
    mapi::ComPtr<mapi::IMAPIForm> form;
    EXPECT_EQ(
        manager->LoadForm(0, mapi::MAPI_DIALOG, "IPM.Note", 0, 0, m_outbox.get(), site, message,
                          nullptr, mapi::IID_IMAPIForm, reinterpret_cast<void**>(form.Receive())),
        mapi::S_OK);
    mapi::ComPtr<mapi::IPersistMessage> persist;
    EXPECT_EQ(form->QueryInterface(mapi::IID_IPersistMessage,
                                   reinterpret_cast<void**>(persist.Receive())),
              mapi::S_OK);
    EXPECT_EQ(form->Advise(sink, &sink->connection), mapi::S_OK);
    sink->form = form.get();
    EXPECT_EQ(persist->Load(site, message, 0, 0), mapi::S_OK);
    return form;
  }

  mapi::ComPtr<MaildirSession> m_session;
  mapi::ComPtr<mapi::IMsgStore> m_store;
  mapi::ComPtr<mapi::IMAPIFolder> m_outbox;
  // Only the test's programs: the system may have a real xdg-email.
  ScopedEnv m_path{"PATH", (m_dir / "bin").string()};
};

// The message has a non-ASCII subject, a body and four attachments. The expected argv is --utf8
// and the subject and body pairs, then one --attach and path pair per attachment: 5 + 2 * 4 = 13
// lines.
TEST_F(FormTest, OpenSendsSubjectBodyAndAttachmentsToTheComposer) {
  InstallRecordingComposer();
  auto message = NewMessage(
      {{mapi::ChangePropType(mapi::PR_SUBJECT, mapi::PT_UNICODE), std::u16string(u"Fwd: Grüße")},
       {mapi::PR_BODY_W, std::u16string(u"First line")}});
  Attach(*message.get(), "report.pdf", "%PDF-1.4 data");
  Attach(*message.get(), "../../etc/passwd", "not a way out");
  Attach(*message.get(), ".profile", "hidden");
  Attach(*message.get(), "report.pdf", "second of that name");
  auto site = MakeCom<CountedSite>();
  auto sink = MakeCom<RecordingSink>();
  auto form = LoadForm(message.get(), site.get(), sink.get());
  // While it is loaded, the form holds a reference to the site.
  EXPECT_GT(site->Others(), 0u);

  const mapi::Rect position{100, 100, 500, 500};
  // Verb 0 hands the message to the composer. The sink then sees exactly one shutdown, which it
  // answers with a successful Unadvise.
  ASSERT_EQ(form->DoVerb(0, nullptr, 0, &position), mapi::S_OK);
  EXPECT_EQ(sink->shutdowns, 1);
  EXPECT_EQ(sink->unadvised, mapi::S_OK);
  // The form let go of the site: no cycle keeps either alive.
  EXPECT_EQ(site->Others(), 0u);
  // No zombie: the composer belongs to init, its starter has been reaped.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);

  const auto arguments = RecordedArguments();
  ASSERT_EQ(arguments.size(), 13u);
  EXPECT_EQ(
      std::vector<std::string>(arguments.begin(), arguments.begin() + 5),
      (std::vector<std::string>{"--utf8", "--subject", "Fwd: Grüße", "--body", "First line"}));
  // Staged names lose their directory parts (../../etc/passwd becomes passwd), and a leading dot
  // becomes an underscore. A repeated name gets a number before its extension, so the second
  // report.pdf becomes report (2).pdf.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"report.pdf", "%PDF-1.4 data"},
      {"passwd", "not a way out"},
      {"_profile", "hidden"},
      {"report (2).pdf", "second of that name"}};
  const std::filesystem::path forward = m_dir / "cache/quorlex-inkvault/forward";
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(arguments[5 + 2 * i], "--attach");
    const std::filesystem::path file = arguments[6 + 2 * i];
    EXPECT_EQ(file.filename().string(), files[i].first);
    // Each file sits one level below the forward folder, inside a subdirectory for this staging.
    EXPECT_EQ(file.parent_path().parent_path(), forward);
    EXPECT_EQ(qlx::testing::ReadFile(file), files[i].second);
  }
  // The staging subdirectory is private to the user, with mode 0700.
  struct stat info {};
  ASSERT_EQ(stat(std::filesystem::path(arguments[6]).parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Staging a new batch deletes any staging directory under forward last modified more than a week
// ago, files included. The one set to eight days old goes and the one set to six days old stays.
TEST_F(FormTest, StagingRemovesOnlyStagingsOlderThanAWeek) {
  const std::filesystem::path forward = m_dir / "cache/quorlex-inkvault/forward";
  std::filesystem::create_directories(forward / "old");
  std::filesystem::create_directories(forward / "recent");
  qlx::testing::WriteFile(forward / "old/secret.pdf", "decrypted");
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(forward / "old", now - std::chrono::hours(24 * 8));
  std::filesystem::last_write_time(forward / "recent", now - std::chrono::hours(24 * 6));

  // StageAttachments returns one path per entry it staged.
  const auto files = StageAttachments({{"new.txt", "", "fresh"}});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(forward / "old"));
  EXPECT_TRUE(std::filesystem::exists(forward / "recent"));
  EXPECT_EQ(qlx::testing::ReadFile(files[0]), "fresh");
}

TEST_F(FormTest, ABodyTooLongForOneArgumentTravelsAsAFile) {
  InstallRecordingComposer();
  // 200 KiB of two-byte characters: above the 128 KiB a single argument may hold.
  std::u16string body(100 * 1024, u'\u00E9');
  auto message = NewMessage({{mapi::PR_BODY_W, body}});
  auto site = MakeCom<CountedSite>();
  auto sink = MakeCom<RecordingSink>();
  auto form = LoadForm(message.get(), site.get(), sink.get());
  ASSERT_EQ(form->DoVerb(0, nullptr, 0, nullptr), mapi::S_OK);
  // The recording composer writes one line per argument; the body's "\n[...]" makes two.
  const auto arguments = RecordedArguments();
  ASSERT_EQ(arguments.size(), 6u);
  EXPECT_EQ(arguments[1], "--body");
  EXPECT_EQ(platform::Utf8ToUtf16(arguments[2]), body.substr(0, 50 * 1024));
  EXPECT_EQ(arguments[3], "[...]");
  EXPECT_EQ(arguments[4], "--attach");
  EXPECT_EQ(std::filesystem::path(arguments[5]).filename(), "message.txt");
  EXPECT_EQ(qlx::testing::ReadFile(arguments[5]), platform::Utf16ToUtf8(body));
}

TEST_F(FormTest, HtmlOnlyMessageSendsItsText) {
  InstallRecordingComposer();
  auto message = NewMessage({{mapi::PR_SUBJECT, std::string("Note")}});
  const std::string html = "<html><body><p>Hello <b>there</b></p></body></html>";
  message->SetProps({{mapi::PR_HTML, mapi::Binary(html.begin(), html.end())}}, nullptr);
  auto site = MakeCom<CountedSite>();
  auto sink = MakeCom<RecordingSink>();
  auto form = LoadForm(message.get(), site.get(), sink.get());
  ASSERT_EQ(form->DoVerb(0, nullptr, 0, nullptr), mapi::S_OK);
  const auto arguments = RecordedArguments();
  ASSERT_EQ(arguments.size(), 5u);
  EXPECT_EQ(arguments[4], "Hello there");
}

// Each way the composer can fail must do the same things. DoVerb fails with MAPI_E_CALL_FAILED and
// GetLastError gives the reason. The staged attachment is removed, the sink gets no shutdown, the
// site is released, and no child process is left to reap.
TEST_F(FormTest, AComposerThatFailsFailsTheVerbAndSaysWhy) {
  struct Case {
    const char* what;
    std::string script;  // empty: none on PATH
    const char* reason;  // what GetLastError's text holds
  };
  const Case cases[] = {
      {"missing", "", "xdg-email is not installed"},
      {"bad interpreter", "#!/nonexistent/shell\n", "xdg-email could not be started: "},
      {"refusing",
       "#!/bin/sh\necho 'xdg-email: no method available for opening mailto:' >&2\nexit 3\n",
       "xdg-email failed (exit status 3): xdg-email: no method available for opening mailto:"},
  };
  for (const Case& test : cases) {
    // Removing the previous case's script first leaves nothing on PATH for the "missing" case.
    std::filesystem::remove(m_dir / "bin/xdg-email");
    if (!test.script.empty()) {
      InstallComposer(test.script);
    }
    auto message = NewMessage({{mapi::PR_SUBJECT, std::string("x")}});
    Attach(*message.get(), "secret.pdf", "decrypted");
    auto site = MakeCom<CountedSite>();
    auto sink = MakeCom<RecordingSink>();
    auto form = LoadForm(message.get(), site.get(), sink.get());
    EXPECT_EQ(form->DoVerb(0, nullptr, 0, nullptr), mapi::MAPI_E_CALL_FAILED) << test.what;
    mapi::MapiError error;
    ASSERT_EQ(form->GetLastError(mapi::MAPI_E_CALL_FAILED, 0, error), mapi::S_OK) << test.what;
    // find is used instead of equality because the bad-interpreter reason continues with a system
    // error text.
    EXPECT_NE(error.error.find(test.reason), std::string::npos) << error.error;
    // The staged attachment does not outlive the failure.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "cache/quorlex-inkvault/forward")) << test.what;
    // The view was never replaced, so it is not told of a shutdown.
    EXPECT_EQ(sink->shutdowns, 0) << test.what;
    EXPECT_EQ(site->Others(), 0u) << test.what;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << test.what;
  }
}

// A composer still running when the wait ends counts as started. StartComposer returns true with
// no error after about the 200 ms limit, long before the script's two-second sleep ends.
TEST_F(FormTest, AComposerStillRunningHasTakenOver) {
  // xdg-email runs as long as the mail program it started; the wait ends without a verdict.
  InstallComposer("#!/bin/sh\necho starting the mail program >&2\nexec /bin/sleep 2\n");
  std::string error;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(StartComposer({"subject", "body", {}}, error, std::chrono::milliseconds(200)));
  EXPECT_EQ(error, "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  // Handed to init: nothing of ours to reap.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// Only IPM.Note and its dotted subclasses get a form; IPM.Contact and the look-alike IPM.Notes are
// refused. The interface comes back as a raw pointer, so the test must release it itself.
TEST_F(FormTest, OnlyNotesHaveAForm) {
  auto manager = MakeCom<MaildirFormManager>();
  void* form = nullptr;
  EXPECT_EQ(manager->LoadForm(0, 0, "IPM.Contact", 0, 0, nullptr, nullptr, nullptr, nullptr,
                              mapi::IID_IMAPIForm, &form),
            mapi::MAPI_E_NO_SUPPORT);
  EXPECT_EQ(manager->LoadForm(0, 0, "IPM.Notes", 0, 0, nullptr, nullptr, nullptr, nullptr,
                              mapi::IID_IMAPIForm, &form),
            mapi::MAPI_E_NO_SUPPORT);
  ASSERT_EQ(manager->LoadForm(0, 0, "IPM.Note.Custom", 0, 0, nullptr, nullptr, nullptr, nullptr,
                              mapi::IID_IPersistMessage, &form),
            mapi::S_OK);
  static_cast<mapi::IPersistMessage*>(form)->Release();
}

}  // namespace
}  // namespace qlx::providers::maildir::testing
