// The glow button's sounds, played through the sound system into a
// recording device: the hover sound when the cursor enters an enabled
// button, the click sound on a left-button release unless muted, nothing
// for other buttons. Sounds are told apart by their data sizes.
#include "ToolkitTestSupport.h"

#include "../Sound/RecordingDevice.h"

#include "QZPushButton.h"
#include "Sound/Sound.h"

#include <QTest>
#include <QtEndian>

namespace
{

// The data size of a WAV sound of the external resources.
int64_t WavDataBytes(const char* name)
{
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const int at = bytes.indexOf("data");
    if (at < 0 || at + 8 > bytes.size())
        return -1;
    return qFromLittleEndian<quint32>(bytes.constData() + at + 4);
}

class ButtonSounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_external.registered());
        m_log = std::make_shared<SoundTest::DeviceLog>();
        m_device = std::make_shared<SoundTest::RecordingDevice>(m_log);
        SoundSetDeviceFactory([target = m_device] { return std::make_unique<SoundTest::DeviceProxy>(target); });
        m_window = std::make_unique<QWidget>();
        ASSERT_TRUE(SoundInit(m_window.get()));
        m_hover = WavDataBytes(":Hover.wav");
        m_click = WavDataBytes(":PageLink.wav");
        ASSERT_GT(m_hover, 0);
        ASSERT_GT(m_click, 0);
        ASSERT_NE(m_hover, m_click);
    }
    void TearDown() override
    {
        SoundShutdown();
        SoundSetDeviceFactory({});
    }

    static size_t Created(const std::vector<SoundTest::DeviceCall>& calls, int64_t bytes)
    {
        size_t count = 0;
        for (const SoundTest::DeviceCall& call : calls)
            count += call.what == "create" && call.value == bytes;
        return count;
    }
    size_t Created(int64_t bytes) { return Created(m_log->Calls(), bytes); }
    bool WaitCreated(int64_t bytes, size_t count)
    {
        return m_log->WaitFor(
            [&](const std::vector<SoundTest::DeviceCall>& calls) { return Created(calls, bytes) >= count; }, 3000);
    }

    std::shared_ptr<SoundTest::DeviceLog> m_log;
    std::shared_ptr<SoundTest::RecordingDevice> m_device;
    std::unique_ptr<QWidget> m_window;
    int64_t m_hover = 0;
    int64_t m_click = 0;
    ToolkitTest::ExternalResources m_external;
};

TEST_F(ButtonSounds, EnterPlaysTheHoverSoundOnlyWhenEnabled)
{
    QZPushButton button;
    button.setEnabled(false);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QTest::qWait(150);
    EXPECT_EQ(Created(m_hover), 0u);
    button.setEnabled(true);
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(WaitCreated(m_hover, 1));
    EXPECT_EQ(Created(m_click), 0u);
}

TEST_F(ButtonSounds, LeftReleasePlaysTheClickSoundUnlessMuted)
{
    QZPushButton button;
    button.resize(140, 41);
    button.show();
    QTest::mouseClick(&button, Qt::RightButton);
    QTest::qWait(150);
    EXPECT_EQ(Created(m_click), 0u);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(WaitCreated(m_click, 1));
    // The sound system keeps one buffer per sound: further clicks play it again.
    const size_t plays = m_log->Count("play");
    button.muteClickSound();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::qWait(150);
    EXPECT_EQ(m_log->Count("play"), plays);
}

} // namespace

TOOLKIT_TEST_MAIN()
