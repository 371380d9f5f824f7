#include "data/profile/UserProfileModel.hpp"

namespace Models {

void UserProfileModel::ResetForLoading() {
    DiscoveriesModel.Reset();
    EnergyModel.Reset();
    FieldModel.Reset();
    WorkersModel.Reset();
    LevelModel.Reset();
    TutorialModel.Reset();
    WalletModel.Reset();
    LanguageDataModel.Reset();
    LocationsDataModel.Reset();
    VibrationDataModel.Reset();
    AudioDataModel.Reset();
    ItemsCollectionDataModel.Reset();
    // Characters first: whoever hears the story quests' update sees both emptied.
    CharactersQuestsProgressDataModel.Reset();
    StoryQuestsProgressDataModel.Reset();
    OffersDataModel.Reset();
}

}  // namespace Models
