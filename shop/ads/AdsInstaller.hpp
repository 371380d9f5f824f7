#pragma once
// The ads' bindings.
//   InstallAds (project container): the ads SDK stand-in (its ad views go into the scene
//     manager's persistent views; the frame loop ticks it), the ads library over it
//     (IAdsService), and the ads analytics. The library starts when the consent gate announces
//     the advertising decision.
//   InstallMapAds (map scene): the placement availability, the ads facade, the offer tracker, the
//     reward offered for a rewarded ad (RewardedAdOffer), and
//     in development builds the console's "Show Rewarded Ad" (placement "test"; its reward is
//     added to the wallet).

namespace engine::di {
class Container;
}

namespace Installers {

void InstallAds(engine::di::Container& container);
void InstallMapAds(engine::di::Container& sceneContainer);

}  // namespace Installers
