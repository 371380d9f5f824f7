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
    StoryQuestsProgressDataModel.Reset();
    CharactersQuestsProgressDataModel.Reset();
    OffersDataModel.Reset();
}

}  // namespace Models
