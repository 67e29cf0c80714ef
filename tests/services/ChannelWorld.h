#pragma once
// A world with the game's content for the facade's tests, and a fresh channel: each test gets
// a new ChannelSdk (logged out, adverts available, no reward hook), made with the variant the
// test asks for, or with a recording channel that writes every call it receives to `journal`
// (as does a listener of ReturnGame, so the order of the two shows).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "helpers/LevelWorld.h"
#include "platform/scene/SceneObject.h"
#include "services/ChannelSdk.h"
#include "services/SDKInterface.h"
#include "services/SDKManager.h"

namespace testhelpers {

class RecordingChannel final : public game::SDKInterface {
public:
    explicit RecordingChannel(std::vector<std::string>& journal) : _journal(journal) {}
    bool ready = true;  // every availability answer

    void Login() override { _journal.push_back("Login"); }
    void ShowBanner(const std::string& id) override { _journal.push_back("ShowBanner " + id); }
    bool IsInterAvailable() override { return ready; }
    void ShowInters() override { _journal.push_back("ShowInters"); }
    bool IsVideoAvailable() override { return ready; }
    void ShowVideo() override { _journal.push_back("ShowVideo"); }
    bool IsBigNativeAvailable() override { return ready; }
    void ShowBigNative() override { _journal.push_back("ShowBigNative"); }
    bool IsHiddenVideoAvailable() override { return ready; }
    void ShowHiddenVideo() override { _journal.push_back("ShowHiddenVideo"); }
    void Exit() override { _journal.push_back("Exit"); }
    void BlockedWords(const std::string& text) override { _journal.push_back("BlockedWords " + text); }
    void SetGameArchive(const std::string& version, const std::string& archive) override {
        _journal.push_back("SetGameArchive " + version + " " + archive);
    }
    void MutualPush(game::PushStyle style) override {
        _journal.push_back("MutualPush " + std::to_string(static_cast<int>(style)));
    }

private:
    std::vector<std::string>& _journal;
};

class ChannelWorld : public ::testing::Test, public game::IClientEventListener {
protected:
    void SetUp() override {
        game::ChannelSdk::Instance().Release();
        level.LoadContent();
        game::EventManager::Instance().RegisterClientEventListener(game::ClientEventType::ReturnGame, this);
    }
    void TearDown() override {
        game::EventManager::Instance().UnRegisterClientEventListener(game::ClientEventType::ReturnGame, this);
        game::SDKManager::onAndroid = false;
        game::ChannelSdk::variant = game::ChannelSdk::Variant::Offline;
    }

    // Replaces the channel with the recording one; returns it to set its availability.
    RecordingChannel& Record() {
        auto channel = std::make_unique<RecordingChannel>(journal);
        RecordingChannel& r = *channel;
        game::ChannelSdk::Instance().Use(std::move(channel));
        return r;
    }
    // A copy of a shipped template, active, as a scene root.
    platform::SceneObject& Spawn(std::string_view name) {
        platform::SceneObject& o = level.world.Instantiate(*level.world.FindTemplate(name));
        o.SetActive(true);
        return o;
    }

    void OnClientEventHandler(game::ClientEventType, const game::ClientEventParams&) override {
        journal.push_back("ReturnGame");
    }

    LevelWorld level;
    std::vector<std::string> journal;
};

}  // namespace testhelpers
