/*
 * Collects the state of the offers into one ordered JSON object, without changing any of it. The
 * offer lists come from the profile's model, while candidates, pending windows and balloons are
 * read from the services of the loaded scenes.
 */
#include "shop/offers/OffersDump.hpp"

#include "data/profile/OffersDataModel.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/di/Container.hpp"
#include "shop/offers/ItemPromoOffers.hpp"
#include "shop/offers/SpecialOfferWindow.hpp"
#include "shop/offers/SpecialOffersService.hpp"
#include "ui/manager/SceneServices.hpp"

namespace Services::Offers {

nlohmann::ordered_json DumpOffers(engine::di::Container& project) {
    auto service = Core::Ui::FromLoadedScenes<SpecialOffersService>(project);
    auto profile = project.TryResolve<Models::UserProfileModel>();
    // Either one missing makes the whole dump null, which a caller can tell from a scene whose
    // lists are empty.
    if (!service || !profile) return nullptr;
    const auto& model = profile->OffersDataModel;
    nlohmann::ordered_json special;
    // Made an array up front, so that no active offers are written as [] and not as null.
    special["active"] = nlohmann::ordered_json::array();
    for (const auto& [id, end] : model.ActiveOffers())
        special["active"].push_back({{"id", id}, {"endTime", end.ToIsoString()}, {"windowOpen", service->IsOfferWindowOpened(id)}});
    special["accepted"] = model.AcceptedOffers();
    special["denied"] = model.DeniedOffers();
    special["expired"] = nlohmann::ordered_json::array();
    for (const auto& [id, since] : model.ExpiredOffers()) special["expired"].push_back({{"id", id}, {"since", since.ToIsoString()}});
    special["candidates"] = service->Candidates();
    special["pendingWindows"] = service->PendingWindows();

    nlohmann::ordered_json promos;
    promos["saved"] = model.ItemPromoOffers();
    promos["balloons"] = nlohmann::ordered_json::array();
    // Looked up separately: without the balloon service the list stays empty and the rest is still
    // dumped.
    if (auto balloons = Core::Ui::FromLoadedScenes<ItemPromoOffer::ItemPromoOffersService>(project)) {
        // Flying repeats the conditions under which Tick moves a balloon, so one with delayLeft at
        // 1.5 is reported as false.
        for (const auto& b : balloons->Balloons())
            promos["balloons"].push_back({{"designId", b->designId},
                                          {"x", b->position.x},
                                          {"y", b->position.y},
                                          {"flying", b->delayLeft <= 0.0 && !b->dragging},
                                          {"dragging", b->dragging}});
    }
    nlohmann::ordered_json out;
    out["special"] = std::move(special);
    out["itemPromos"] = std::move(promos);
    // With no presenter shown the key is left out altogether.
    if (const auto* shown = UI::Windows::OfferWindow::SpecialOffer::SpecialOfferWindowPresenter::Shown()) {
        out["window"] = {{"offer", shown->OfferId()}, {"price", shown->PriceLabel()}, {"timer", shown->TimerRunning()}};
    }
    return out;
}

}  // namespace Services::Offers
